/*
 * Shows the unit-wide settings held by a GeneralDialogBehaviour and leaves every OK or Cancel to
 * that behaviour. The constructor builds the fields and groups from the behaviour's constants, and
 * showFields copies its values into them. accept and reject first copy the widgets back with
 * readFields, then act on the outcome: either the dialog closes, or the fields are shown again and
 * the named one gets focus. Shifts and Data Port open sub-dialogs on editors the behaviour
 * supplies; focus is placed again when they finish.
 */
#include "settings/GeneralDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "settings/FieldWidgets.h"
#include "settings/PLCDialog.h"
#include "settings/ShiftDialog.h"
#include "shell/PlainButtons.h"
#include "shell/SubDialogFocus.h"

namespace vyl::qt {

namespace {

// Ids of the two squelch buttons; the behaviour keeps a bool busyHigh, which showFields and
// readFields map to and from these.
constexpr int kBusyHigh = 0;
constexpr int kBusyLow = 1;

}  // namespace

// behaviour_ is built first, so its values are ready for the showFields call at the end of the
// constructor.
GeneralDialog::GeneralDialog(Workspace& ws, Prompter& prompter, QWidget* parent)
    : QDialog(parent), behaviour_(ws, prompter) {
    using B = GeneralDialogBehaviour;
    setObjectName("GeneralDialog");
    setWindowTitle(label(B::kCaption));

    // Only the site name cuts overlong input and reports the cut (takeCut in readFields); the
    // other edits only limit typing and show a longer stored value whole.
    siteName_ = makeNameEdit("siteName", B::kSiteNameMaxLength, this);
    tempAckTime_ = makeEdit("tempAckTime", B::kTempAckTimeMaxLength, this);
    accessCode_ = makeEdit("accessCode", B::kAccessCodeMaxLength, this);
    radioWarmup_ = makeEdit("radioWarmup", B::kRadioWarmupMaxLength, this);
    controlCode_ = makeEdit("controlCode", B::kControlCodeMaxLength, this);
    // A maxLength of 0 sets no typing limit or typingLimit property, so this field takes any
    // length; only its width follows kTapPasswordMaxLength.
    tapPassword_ = makeEdit("tapPassword", 0, this);
    fitToLength(tapPassword_, int(B::kTapPasswordMaxLength));
    radioWarmup_->setToolTip(label(B::kWarmupStepsTip));
    rings_ = makeList("rings", B::kRingsItems, this);
    printerBaud_ = makeList("printerBaud", B::kBaudItems, this);
    dialToneDetect_ = new QCheckBox("Dial Tone De&tect", this);
    dialToneDetect_->setObjectName("dialToneDetect");
    toneDialling_ = new QCheckBox("Tone Dia&lling", this);
    toneDialling_->setObjectName("toneDialling");
    printerEnabled_ = new QCheckBox("Ena&ble", this);
    printerEnabled_->setObjectName("printerEnabled");
    announceNewOnly_ = new QCheckBox("Announce Ne&w Alarms Only", this);
    announceNewOnly_->setObjectName("announceNewOnly");

    auto* fields = new QGridLayout;
    int row = 0;
    // Puts a label and its field on the current row, with an optional unit label in column 2;
    // setBuddy lets the label's & shortcut move focus to the field.
    auto addRow = [&](const char* text, QWidget* field, const char* after = nullptr) {
        auto* l = new QLabel(text, this);
        l->setBuddy(field);
        fields->addWidget(l, row, 0);
        fields->addWidget(field, row, 1);
        if (after != nullptr) {
            fields->addWidget(new QLabel(after, this), row, 2);
        }
        ++row;
    };
    addRow("&Site Name", siteName_);
    addRow("Temporary &Ack Time", tempAckTime_, "Min.");
    addRow("Acc&ess Code", accessCode_);
    addRow("&Radio Warmup Time", radioWarmup_, "mSec.");
    // The step note goes under the warmup field in column 1 and uses up a row of its own, so the
    // next addRow starts below it.
    fields->addWidget(new QLabel("(25 msec steps)", this), row++, 1);
    addRow("R&ings Before Answer", rings_);
    addRow("&Control Code", controlCode_, "(3 digits)");
    addRow("TAP &Password", tapPassword_);
    // Stretching the row after the last field keeps the fields packed at the top when the side
    // column is taller.
    fields->setRowStretch(row, 1);

    auto* securityBox = new QGroupBox("Securit&y", this);
    auto* securityLayout = new QVBoxLayout(securityBox);
    security_ = new QButtonGroup(this);
    // Each button's id is its index in kSecurityLabels, so checkedId() reads back directly as
    // securityLevel.
    for (int i = 0; i < int(B::kSecurityLabels.size()); ++i) {
        auto* b = new QRadioButton(label(B::kSecurityLabels[std::size_t(i)]), securityBox);
        b->setObjectName(QString("security%1").arg(i));
        security_->addButton(b, i);
        securityLayout->addWidget(b);
    }

    auto* squelchBox = new QGroupBox("S&quelch Polarity", this);
    auto* squelchLayout = new QVBoxLayout(squelchBox);
    squelch_ = new QButtonGroup(this);
    auto* busyHigh = new QRadioButton("Busy High", squelchBox);
    busyHigh->setObjectName("busyHigh");
    auto* busyLow = new QRadioButton("Busy Low", squelchBox);
    busyLow->setObjectName("busyLow");
    squelch_->addButton(busyHigh, kBusyHigh);
    squelch_->addButton(busyLow, kBusyLow);
    squelchLayout->addWidget(busyHigh);
    squelchLayout->addWidget(busyLow);

    auto* printerBox = new QGroupBox("Printer", this);
    auto* printerLayout = new QGridLayout(printerBox);
    printerLayout->addWidget(printerEnabled_, 0, 0, 1, 2);
    auto* baudLabel = new QLabel("Ba&ud Rate", printerBox);
    baudLabel->setBuddy(printerBaud_);
    printerLayout->addWidget(baudLabel, 1, 0);
    printerLayout->addWidget(printerBaud_, 1, 1);

    auto* side = new QVBoxLayout;
    side->addWidget(securityBox);
    side->addWidget(squelchBox);
    side->addWidget(printerBox);
    side->addWidget(dialToneDetect_);
    side->addWidget(toneDialling_);
    side->addWidget(announceNewOnly_);
    side->addStretch();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    usePlainTexts(buttons);
    // ActionRole buttons do not close the box; they only reach openShifts and openDataPort.
    auto* shifts = buttons->addButton("S&hifts", QDialogButtonBox::ActionRole);
    shifts->setObjectName("shifts");
    auto* dataPort = buttons->addButton("&Data Port", QDialogButtonBox::ActionRole);
    dataPort->setObjectName("dataPort");
    buttons->button(QDialogButtonBox::Ok)->setObjectName("ok");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("cancel");
    // Both signals go to the overrides below, so OK, Esc and the close box all pass through the
    // behaviour before anything closes.
    connect(buttons, &QDialogButtonBox::accepted, this, &GeneralDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &GeneralDialog::reject);
    connect(shifts, &QPushButton::clicked, this, &GeneralDialog::openShifts);
    connect(dataPort, &QPushButton::clicked, this, &GeneralDialog::openDataPort);

    auto* columns = new QHBoxLayout;
    columns->addLayout(fields);
    columns->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(buttons);

    // Tab through the fields in the order they are laid out.
    // Every radio button is in the chain; Tab still stops once per group, on its checked one.
    QWidget* order[] = {siteName_,
                        tempAckTime_,
                        accessCode_,
                        radioWarmup_,
                        rings_,
                        controlCode_,
                        tapPassword_,
                        security_->button(0),
                        security_->button(1),
                        security_->button(2),
                        busyHigh,
                        busyLow,
                        printerEnabled_,
                        printerBaud_,
                        dialToneDetect_,
                        toneDialling_,
                        announceNewOnly_};
    // Linking each widget to the one before it makes Tab follow the array from first to last.
    for (std::size_t i = 1; i < std::size(order); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }

    // Comes last, since it needs every widget to exist.
    showFields();
}

// showWhole raises a typing limit to fit a longer stored value, so the checks of OK later see that
// value whole.
void GeneralDialog::showFields() {
    const auto& b = behaviour_;
    showWhole(siteName_, b.siteName);
    showWhole(tempAckTime_, b.tempAckTime);
    // An id with no button leaves every security button unchecked.
    checkButton(security_, b.securityLevel);
    showWhole(accessCode_, b.accessCode);
    checkButton(squelch_, b.busyHigh ? kBusyHigh : kBusyLow);
    showWhole(radioWarmup_, b.radioWarmup);
    rings_->setCurrentIndex(b.ringsIndex);
    dialToneDetect_->setChecked(b.dialToneDetect);
    toneDialling_->setChecked(b.toneDialling);
    printerEnabled_->setChecked(b.printerEnabled);
    printerBaud_->setCurrentIndex(b.printerBaudIndex);
    showWhole(controlCode_, b.controlCode);
    showWhole(tapPassword_, b.tapPassword);
    announceNewOnly_->setChecked(b.announceNewOnly);
}

// takeCut also clears the validator's flag, so a given cut is reported to the behaviour once.
void GeneralDialog::readFields() {
    auto& b = behaviour_;
    b.siteName = fieldBytes(siteName_->text());
    b.siteNameCut = takeCut(siteName_);
    b.tempAckTime = fieldBytes(tempAckTime_->text());
    // With no button checked, checkedId() gives -1.
    b.securityLevel = security_->checkedId();
    b.accessCode = fieldBytes(accessCode_->text());
    // With neither squelch button checked this reads as Busy Low.
    b.busyHigh = squelch_->checkedId() == kBusyHigh;
    b.radioWarmup = fieldBytes(radioWarmup_->text());
    b.ringsIndex = rings_->currentIndex();
    b.dialToneDetect = dialToneDetect_->isChecked();
    b.toneDialling = toneDialling_->isChecked();
    b.printerEnabled = printerEnabled_->isChecked();
    b.printerBaudIndex = printerBaud_->currentIndex();
    b.controlCode = fieldBytes(controlCode_->text());
    b.tapPassword = fieldBytes(tapPassword_->text());
    b.announceNewOnly = announceNewOnly_->isChecked();
}

// When the behaviour keeps the dialog open, the widgets are refreshed from it and focus goes to
// the field it names, if any.
void GeneralDialog::act(const EditorOutcome& outcome, bool accepted) {
    if (outcome.close) {
        // The base versions are called, since the overrides would read the fields and ask the
        // behaviour again.
        accepted ? QDialog::accept() : QDialog::reject();
        return;
    }
    // The behaviour may have put right what it read (a cut name, the default control code).
    showFields();
    using B = GeneralDialogBehaviour;
    switch (outcome.focusField) {
        case B::SiteName:
            focusField(siteName_);
            break;
        case B::TempAckTime:
            focusField(tempAckTime_);
            break;
        case B::AccessCode:
            focusField(accessCode_);
            break;
        case B::RadioWarmup:
            focusField(radioWarmup_);
            break;
        case B::ControlCode:
            focusField(controlCode_);
            break;
        case B::TapPassword:
            focusField(tapPassword_);
            break;
        default:
            break;
    }
}

// Closes only if the behaviour's Ok outcome says so, through act.
void GeneralDialog::accept() {
    readFields();
    act(behaviour_.Ok(), true);
}

// Cancel also reads the fields first, so the behaviour sees what was typed when it decides.
void GeneralDialog::reject() {
    readFields();
    act(behaviour_.Cancel(), false);
}

void GeneralDialog::openShifts() {
    openSubDialog(new ShiftDialog(behaviour_.Shifts(), this), "shifts");
}

void GeneralDialog::openDataPort() {
    openSubDialog(new PLCDialog(behaviour_.DataPort(), this), "dataPort");
}

// The sub-dialog deletes itself on close; no pointer to it is kept here.
void GeneralDialog::openSubDialog(QDialog* dialog, const char* opener) {
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The buttons are looked up by object name when the sub-dialog finishes, so only the opener's
    // name is captured.
    connect(dialog, &QDialog::finished, this, [this, opener](int result) {
        // Hands focusAfterSubDialog the opening button, the OK button and whether the sub-dialog
        // was accepted.
        focusAfterSubDialog(findChild<QPushButton*>(opener), findChild<QPushButton*>("ok"),
                            result == QDialog::Accepted);
    });
    // open() shows the sub-dialog window-modal and returns at once; its result arrives only
    // through finished.
    dialog->open();
}

}  // namespace vyl::qt
