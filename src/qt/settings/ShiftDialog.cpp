/*
 * Edits a ShiftDialogBehaviour copy: a shift change code and, for each of four shifts, a start
 * hour, a start minute and seven day boxes. The constructor builds one group box per shift and
 * keeps its widgets in shifts_, then showFields loads them from the behaviour. accept copies the
 * widgets back with readFields before calling Ok. It closes only when the outcome allows it, and
 * otherwise focuses the shift change code when that is the field named; reject defers to Cancel
 * the same way.
 */
#include "settings/ShiftDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "settings/FieldWidgets.h"
#include "shell/PlainButtons.h"

namespace vyl::qt {

ShiftDialog::ShiftDialog(ShiftDialogBehaviour behaviour, QWidget* parent)
    : QDialog(parent), behaviour_(behaviour) {
    using B = ShiftDialogBehaviour;
    setObjectName("ShiftDialog");
    setWindowTitle(label(B::kCaption));
    auto* layout = new QVBoxLayout(this);

    auto* codeRow = new QHBoxLayout;
    code_ = makeEdit("shiftChangeCode", B::kCodeFieldMaxLength, this);
    auto* codeLabel = new QLabel("&Shift Change Code", this);
    codeLabel->setBuddy(code_);
    codeRow->addWidget(codeLabel);
    codeRow->addWidget(code_);
    codeRow->addStretch();
    layout->addLayout(codeRow);

    for (std::size_t s = 0; s < shifts_.size(); ++s) {
        // When the label contains "Shift ", the & goes right after it, so a label such as "Shift
        // 1" becomes "Shift &1" and gets Alt+1 as its mnemonic.
        auto* box = new QGroupBox(label(B::kShiftLabels[s]).replace("Shift ", "Shift &"), this);
        box->setObjectName(QString("shift%1").arg(s + 1));
        auto* grid = new QGridLayout(box);
        auto& w = shifts_[s];
        w.hour = new QComboBox(box);
        w.hour->setObjectName("hour");
        // Item h comes from HourItem(h), so the combo's current index is exactly the hour index
        // the behaviour stores.
        for (int h = 0; h < B::kHourCount; ++h) {
            w.hour->addItem(QString::fromStdString(B::HourItem(h)));
        }
        w.minute = makeList("minute", B::kMinuteItems, box);
        auto* start = new QLabel("Start Time", box);
        start->setBuddy(w.hour);
        grid->addWidget(start, 0, 0);
        grid->addWidget(w.hour, 0, 1);
        grid->addWidget(w.minute, 0, 2);
        const QString shift = label(B::kShiftLabels[s]);
        nameWithin(w.hour, shift, "start hour");
        nameWithin(w.minute, shift, "start minute");
        for (std::size_t d = 0; d < w.days.size(); ++d) {
            w.days[d] = new QCheckBox(label(B::kDayLabels[d]), box);
            w.days[d]->setObjectName(label(B::kDayLabels[d]));
            nameWithin(w.days[d], shift);
            // Day boxes fill row 1, one column each, under the start-time row.
            grid->addWidget(w.days[d], 1, int(d));
        }
        layout->addWidget(box);
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    usePlainTexts(buttons);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("ok");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("cancel");
    connect(buttons, &QDialogButtonBox::accepted, this, &ShiftDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ShiftDialog::reject);
    layout->addWidget(buttons);

    showFields();
}

void ShiftDialog::showFields() {
    showWhole(code_, behaviour_.shiftChangeCode);
    // Indexes behaviour_.shifts by the four widget sets, and the day boxes by the behaviour's day
    // count, so those counts must agree with ShiftWidgets' seven boxes.
    for (std::size_t s = 0; s < shifts_.size(); ++s) {
        const auto& shift = behaviour_.shifts[s];
        shifts_[s].hour->setCurrentIndex(shift.hourIndex);
        shifts_[s].minute->setCurrentIndex(shift.minuteIndex);
        for (std::size_t d = 0; d < shift.days.size(); ++d) {
            shifts_[s].days[d]->setChecked(shift.days[d]);
        }
    }
}

void ShiftDialog::readFields() {
    behaviour_.shiftChangeCode = fieldBytes(code_->text());
    for (std::size_t s = 0; s < shifts_.size(); ++s) {
        auto& shift = behaviour_.shifts[s];
        shift.hourIndex = shifts_[s].hour->currentIndex();
        shift.minuteIndex = shifts_[s].minute->currentIndex();
        for (std::size_t d = 0; d < shift.days.size(); ++d) {
            shift.days[d] = shifts_[s].days[d]->isChecked();
        }
    }
}

void ShiftDialog::accept() {
    readFields();
    const EditorOutcome outcome = behaviour_.Ok();
    if (outcome.close) {
        QDialog::accept();
    } else if (outcome.focusField == ShiftDialogBehaviour::ShiftChangeCode) {
        focusField(code_);
    }
}

void ShiftDialog::reject() {
    if (behaviour_.Cancel().close) {
        QDialog::reject();
    }
}

}  // namespace vyl::qt
