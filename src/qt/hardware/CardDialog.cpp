/*
 * Builds one port dialog from whichever controls its CardDialogBehaviour reports. It copies the
 * behaviour's values into those controls, and on OK or Cancel copies them back before asking the
 * behaviour for an outcome. Each control is optional: its member pointer stays null when the
 * control is absent, and showFields and readFields test every pointer, so both must change in step
 * with the constructor. Time fields come from addTime and radio groups from addRadios, and the
 * button ids are the values held in the behaviour. A confirmed type change ends the dialog through
 * QDialog::reject rather than through OK or Cancel.
 */
#include "hardware/CardDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "settings/FieldWidgets.h"
#include "shell/PlainButtons.h"
#include "shell/TitleWidth.h"

namespace vyl::qt {

using hardware::CardDialogBehaviour;
using hardware::Control;

namespace {

QString stepsText(bool sec) {
    // When sec is true, the behaviour gives the seconds steps text; otherwise it gives the
    // milliseconds one.
    return label(hardware::StepsLabel(sec));
}

// A group box's mnemonic goes to the checked radio button inside it; the time boxes' go to
// their number field, text selected, where typing goes.
class MnemonicToField : public QObject {
  public:
    MnemonicToField(QLineEdit* field, QObject* parent) : QObject(parent), field_(field) {}
    // Only shortcut events are taken; every other event passes through to the box.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::Shortcut) {
            return false;
        }
        // Selecting all means typed digits replace the whole value instead of adding to it.
        field_->setFocus(Qt::ShortcutFocusReason);
        field_->selectAll();
        return true;
    }

  private:
    QLineEdit* field_;
};

}  // namespace

CardDialog::CardDialog(CardDialogBehaviour& behaviour, QWidget* parent)
    : QDialog(parent), behaviour_(behaviour), layout_(new QVBoxLayout(this)) {
    using B = CardDialogBehaviour;
    // The object name comes from the behaviour's class name, so each dialog class can be found by
    // name.
    setObjectName(label(behaviour_.ClassName()));
    setWindowTitle(QString::fromStdString(behaviour_.Caption()));

    for (const auto& text : behaviour_.Texts()) {
        auto* l = new QLabel(QString::fromStdString(text), this);
        l->setObjectName("text");
        layout_->addWidget(l);
    }
    if (behaviour_.Has(Control::InputType) || behaviour_.Has(Control::OutputType)) {
        // Only one type list is built: if the behaviour has both input and output types, the input
        // types win.
        const bool input = behaviour_.Has(Control::InputType);
        typeList_ = input ? new ChoiceList("typeList", B::kInputTypes, this)
                          : new ChoiceList("typeList", B::kOutputTypes, this);
        auto* row = new QHBoxLayout;
        auto* l = new QLabel(input ? "C&hange Input Type" : "C&hange Output Type", this);
        // The buddy sends the label's Alt+H mnemonic to the list.
        l->setBuddy(typeList_);
        row->addWidget(l);
        row->addWidget(typeList_, 1);
        layout_->addLayout(row);
        connect(typeList_, &ChoiceList::picked, this, &CardDialog::typeChosen);
        connect(typeList_, &ChoiceList::browsed, this,
                [this](int index) { behaviour_.BrowseType(index); });
        typeList_->setCommitHandler([this] {
            // The pending state is read before CommitType changes it, and that earlier state is
            // what gets returned. A refused commit snaps the list back to the behaviour's
            // typeIndex.
            const bool waiting = behaviour_.TypePending();
            if (behaviour_.CommitType()) {
                endForNewType();
            } else {
                typeList_->setCurrentIndex(behaviour_.typeIndex);
            }
            return waiting;
        });
    }
    if (behaviour_.Has(Control::Debounce)) {
        debounce_ = addTime("debounce", "&Debounce", "msec", "sec");
    }
    if (behaviour_.Has(Control::NormalState)) {
        normalState_ =
            addRadios("normalState", "Input State", {"Normally &Open", "Normally &Closed"});
    }
    if (behaviour_.Has(Control::Edge)) {
        // Without a watchdog timer, the edge choice belongs to a totalizer and is titled "Count
        // Changes".
        const bool totalizer = !behaviour_.Has(Control::WatchdogTimer);
        edge_ = addRadios("edge", totalizer ? "Count Changes" : "Edge",
                          {"&Low to High", "H&igh to Low", "&Both"});
    }
    if (behaviour_.Has(Control::WatchdogTimer)) {
        // The watchdog timer and the output timer both fill timer_, so showFields and readFields
        // handle them as a single timer field.
        timer_ = addTime("timer", "&Watchdog Timer", "msec", "sec.");
    }
    if (behaviour_.Has(Control::TimeScale)) {
        timeScale_ = addRadios("timeScale", "Time Scale", {"s&ec", "&min"});
    }
    if (behaviour_.Has(Control::Enable)) {
        enable_ = addRadios("enable", "Enable", {"&Always On", "Use Enable &1", "Use Enable &2"});
    }
    if (behaviour_.Has(Control::InputRange)) {
        range_ = addRadios("range", "Input Range", {"0 to +&5 volts", "0 to +1&0 volts"});
    }
    if (behaviour_.Has(Control::Sensor)) {
        QStringList sensors;
        // The sensor button ids are positions in kSensors, and that position is what b.sensor
        // stores.
        for (auto s : B::kSensors) {
            sensors << label(s);
        }
        sensor_ = addRadios("sensor", "Sensor Type", sensors);
        // A click on a sensor button updates the Sinclair range buttons at once.
        connect(sensor_, &QButtonGroup::idClicked, this, &CardDialog::sensorChosen);
    }
    if (behaviour_.Has(Control::Ptt)) {
        ptt_ = addRadios("ptt", "PTT Control", {"&Continuous Reading", "&PTT on for reading"});
    }
    if (behaviour_.Has(Control::SinclairRange)) {
        sinclairRange_ =
            addRadios("sinclairRange", "Sinclair Power Range", {"First 20W &only", "&Full 990W"});
    }
    if (behaviour_.Has(Control::OutputTimer)) {
        timer_ = addTime("timer", "Output &Timer", "msec.", "sec");
    }
    if (behaviour_.Has(Control::TotalizerReset) || behaviour_.Has(Control::ResetOnPowerUp)) {
        QString text = label(behaviour_.CheckLabel());
        // The leading '&' makes the label's first letter the check box's mnemonic.
        text.insert(0, '&');
        check_ = new QCheckBox(text, this);
        check_->setObjectName("check");
        layout_->addWidget(check_);
    }
    if (behaviour_.Has(Control::OffState)) {
        offState_ = addRadios("offState", "'Off' relay state", {"&Open", "C&losed"});
    }
    if (behaviour_.Has(Control::AudioTimer)) {
        auto* box = new QGroupBox("&Audio Timer", this);
        auto* row = new QHBoxLayout(box);
        audioTimer_ = makeEdit("audioTimer", int(CardDialogBehaviour::kAudioTimerMaxLength), box);
        audioTimer_->setAccessibleName("Audio Timer");
        row->addWidget(audioTimer_);
        row->addWidget(new QLabel("sec", box));
        row->addStretch();
        layout_->addWidget(box);
        // The group's mnemonic reaches the field.
        box->setFocusProxy(audioTimer_);
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    usePlainTexts(buttons);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("ok");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("cancel");
    connect(buttons, &QDialogButtonBox::accepted, this, &CardDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CardDialog::reject);
    layout_->addWidget(buttons);
    // The size is fixed by the layout, so the caption's width has to come through it.
    layout_->addStrut(TitleWidth(this));
    // The fixed size constraint makes the dialog exactly as big as its layout, which includes the
    // title strut.
    layout_->setSizeConstraint(QLayout::SetFixedSize);

    // The values are filled in before the focus loop, so selectAll selects the loaded text.
    showFields();
    // Typing goes to the first number field (a time), whole text selected, rather than to the
    // type list above it.
    for (auto* edit : findChildren<QLineEdit*>()) {
        if (edit->isEnabled()) {
            edit->setFocus(Qt::OtherFocusReason);
            edit->selectAll();
            break;
        }
    }
}

// Builds a framed time field with msec (id 0) and sec (id 1) buttons and a steps label. Clicking a
// unit rewrites the steps label, and the box's mnemonic goes to the field through MnemonicToField.
CardDialog::TimeWidgets CardDialog::addTime(const char* name, const QString& title,
                                            const QString& msecText, const QString& secText) {
    auto* box = new QGroupBox(title, this);
    auto* grid = new QGridLayout(box);
    TimeWidgets w;
    w.edit = makeEdit(name, int(CardDialogBehaviour::kTimeMaxLength), box);
    box->setFocusProxy(w.edit);
    box->installEventFilter(new MnemonicToField(w.edit, box));
    // The button group is not a widget, so the dialog owns it rather than the box.
    w.units = new QButtonGroup(this);
    auto* msec = new QRadioButton(msecText, box);
    msec->setObjectName(QString(name) + "Msec");
    auto* sec = new QRadioButton(secText, box);
    sec->setObjectName(QString(name) + "Sec");
    w.units->addButton(msec, 0);
    w.units->addButton(sec, 1);
    // A time is named by its frame alone; its units say whose they are.
    const QString time = QString(title).remove('&');
    w.edit->setAccessibleName(time);
    nameWithin(msec, time);
    nameWithin(sec, time);
    w.steps = new QLabel(box);
    w.steps->setObjectName(QString(name) + "Steps");
    grid->addWidget(w.edit, 0, 0);
    grid->addWidget(msec, 0, 1);
    grid->addWidget(sec, 0, 2);
    grid->addWidget(w.steps, 1, 0, 1, 3);
    layout_->addWidget(box);
    // The label pointer is captured by value, and the label is the connection's context, so the
    // connection ends when the label does.
    QLabel* steps = w.steps;
    connect(w.units, &QButtonGroup::idClicked, steps,
            [steps](int id) { steps->setText(stepsText(id == 1)); });
    return w;
}

// Button i gets id i and the object name name + i, so "edge" gives edge0, edge1 and edge2. The
// behaviour stores either that id or id == 1 as a bool.
QButtonGroup* CardDialog::addRadios(const char* name, const QString& title,
                                    const QStringList& texts) {
    auto* box = new QGroupBox(title, this);
    box->setObjectName(name);
    auto* column = new QVBoxLayout(box);
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < texts.size(); ++i) {
        auto* b = new QRadioButton(texts[i], box);
        b->setObjectName(QString("%1%2").arg(name).arg(i));
        nameWithin(b, title);
        group->addButton(b, i);
        column->addWidget(b);
    }
    layout_->addWidget(box);
    return group;
}

void CardDialog::showFields() {
    const auto& b = behaviour_;
    if (typeList_ != nullptr) {
        typeList_->setCurrentIndex(b.typeIndex);
    }
    // The debounce and timer fields are handled alike, and a time field whose edit is null is
    // skipped.
    for (auto [w, field] : {std::pair{&debounce_, &b.debounce}, std::pair{&timer_, &b.timer}}) {
        if (w->edit != nullptr) {
            w->edit->setText(fieldText(field->text));
            checkButton(w->units, field->sec ? 1 : 0);
            w->steps->setText(stepsText(field->sec));
        }
    }
    if (normalState_ != nullptr) {
        checkButton(normalState_, b.normallyClosed ? 1 : 0);
    }
    if (edge_ != nullptr) {
        checkButton(edge_, b.edge);
    }
    if (timeScale_ != nullptr) {
        checkButton(timeScale_, b.minutes ? 1 : 0);
    }
    if (check_ != nullptr) {
        check_->setChecked(b.checked);
    }
    if (enable_ != nullptr) {
        checkButton(enable_, b.enable);
    }
    if (range_ != nullptr) {
        checkButton(range_, b.range);
    }
    if (ptt_ != nullptr) {
        checkButton(ptt_, b.ptt);
    }
    if (offState_ != nullptr) {
        checkButton(offState_, b.offClosed ? 1 : 0);
    }
    if (audioTimer_ != nullptr) {
        audioTimer_->setText(fieldText(b.audioTimer));
    }
    // The sensor and Sinclair range groups are handled together here, so this expects the range
    // group whenever there is a sensor group.
    if (sensor_ != nullptr) {
        checkButton(sensor_, b.sensor);
        const bool sinclair = b.SinclairRangeEnabled();
        for (auto* button : sinclairRange_->buttons()) {
            button->setEnabled(sinclair);
        }
        // When the sensor is not a Sinclair, -1 is passed in place of a range id.
        checkButton(sinclairRange_, sinclair ? (b.fullRange ? 1 : 0) : -1);
    }
}

void CardDialog::readFields() {
    auto& b = behaviour_;
    if (debounce_.edit != nullptr) {
        // Unit id 1 means seconds. A group with nothing checked gives -1, which reads as msec.
        b.debounce = {fieldBytes(debounce_.edit->text()), debounce_.units->checkedId() == 1};
    }
    if (timer_.edit != nullptr) {
        b.timer = {fieldBytes(timer_.edit->text()), timer_.units->checkedId() == 1};
    }
    if (normalState_ != nullptr) {
        b.normallyClosed = normalState_->checkedId() == 1;
    }
    if (edge_ != nullptr) {
        b.edge = edge_->checkedId();
    }
    if (timeScale_ != nullptr) {
        b.minutes = timeScale_->checkedId() == 1;
    }
    if (check_ != nullptr) {
        b.checked = check_->isChecked();
    }
    if (enable_ != nullptr) {
        b.enable = enable_->checkedId();
    }
    if (range_ != nullptr) {
        b.range = range_->checkedId();
    }
    if (sensor_ != nullptr) {
        b.sensor = sensor_->checkedId();
        // When no range button is checked, checkedId is -1, so fullRange reads false.
        b.fullRange = sinclairRange_->checkedId() == 1;
    }
    if (ptt_ != nullptr) {
        b.ptt = ptt_->checkedId();
    }
    if (offState_ != nullptr) {
        b.offClosed = offState_->checkedId() == 1;
    }
    if (audioTimer_ != nullptr) {
        b.audioTimer = fieldBytes(audioTimer_->text());
    }
}

// Choosing a non-Sinclair sensor disables both range buttons and passes -1. Choosing a Sinclair
// with no range checked checks id 0, "First 20W only", so there is always a range.
void CardDialog::sensorChosen(int sensor) {
    const bool sinclair = hardware::IsSinclair(static_cast<std::uint8_t>(sensor));
    for (auto* button : sinclairRange_->buttons()) {
        button->setEnabled(sinclair);
    }
    if (!sinclair) {
        checkButton(sinclairRange_, -1);
    } else if (sinclairRange_->checkedId() < 0) {
        checkButton(sinclairRange_, 0);
    }
}

void CardDialog::typeChosen(int index) {
    if (behaviour_.ChangeType(index)) {
        endForNewType();
        return;
    }
    // A refused change puts the list back on the behaviour's current type.
    typeList_->setCurrentIndex(behaviour_.typeIndex);
}

void CardDialog::endForNewType() {
    // This calls QDialog::reject directly, bypassing this class's reject, so readFields and the
    // behaviour's Cancel do not run.
    QDialog::reject();
}

void CardDialog::act(const EditorOutcome& outcome, bool accepted) {
    if (outcome.close) {
        accepted ? QDialog::accept() : QDialog::reject();
        return;
    }
    // When the outcome keeps the dialog open, it names the field to focus, and unlisted values
    // leave the focus where it is.
    switch (outcome.focusField) {
        case CardDialogBehaviour::DebounceField:
            focusField(debounce_.edit);
            break;
        case CardDialogBehaviour::TimerField:
            focusField(timer_.edit);
            break;
        case CardDialogBehaviour::AudioTimerField:
            focusField(audioTimer_);
            break;
        case CardDialogBehaviour::TypeField:
            if (typeList_ != nullptr) {
                typeList_->setCurrentIndex(behaviour_.typeIndex);
                typeList_->setFocus(Qt::OtherFocusReason);
            }
            break;
        default:
            break;
    }
}

void CardDialog::accept() {
    // The screen values go into the behaviour before Ok, so Ok checks what the user sees. A type
    // change found after Ok ends the dialog whatever the outcome says.
    readFields();
    const EditorOutcome outcome = behaviour_.Ok();
    if (behaviour_.TypeChanged()) {
        endForNewType();
        return;
    }
    act(outcome, true);
}

void CardDialog::reject() {
    // Cancel also reads the fields first, so the behaviour sees any edits before it decides.
    readFields();
    act(behaviour_.Cancel(), false);
}

}  // namespace vyl::qt
