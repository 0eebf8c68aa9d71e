// Widgets the two calibration dialogs build alike.
#pragma once

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "points/Analog.h"
#include "points/CalibDialogBehaviour.h"
#include "settings/FieldWidgets.h"
#include "shell/PlainButtons.h"

namespace vyl::qt {

// A labelled entry field read with at most the entry's width, in columns 0 and 1 of a row.
inline QLineEdit* addCalibEdit(QGridLayout* grid, int row, const char* caption, const char* name,
                               QWidget* parent) {
    auto* edit = makeEdit(name, static_cast<int>(points::kEntryReadLength), parent);
    // A signed value such as "-000.0" shows whole.
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance("-00000.000") + 12);
    auto* l = new QLabel(caption, parent);
    l->setBuddy(edit);
    grid->addWidget(l, row, 0);
    grid->addWidget(edit, row, 1);
    return edit;
}

// A labelled read-out in columns 2 and 3 of a row.
inline QLabel* addReadOut(QGridLayout* grid, int row, const char* caption, const char* name,
                          QWidget* parent) {
    auto* value = new QLabel(parent);
    value->setObjectName(name);
    value->setMinimumWidth(value->fontMetrics().horizontalAdvance("-000.00"));
    grid->addWidget(new QLabel(caption, parent), row, 2);
    grid->addWidget(value, row, 3);
    return value;
}

// "1%" to "25%" in a row of its own.
inline QComboBox* addHysteresisList(QGridLayout* grid, int row, QWidget* parent) {
    auto* list = new QComboBox(parent);
    list->setObjectName("hysteresis");
    for (const auto& choice : points::kHysteresisChoices) {
        list->addItem(label(choice.text));
    }
    auto* l = new QLabel("H&ysteresis", parent);
    l->setBuddy(list);
    grid->addWidget(l, row, 0);
    grid->addWidget(list, row, 1);
    return list;
}

inline QDialogButtonBox* makeOkCancel(QWidget* parent) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, parent);
    usePlainTexts(buttons);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("ok");
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("cancel");
    return buttons;
}

// The entry fields, reset read-outs, hysteresis list and notice line both dialogs have, and
// their copying to and from a behaviour (either dialog's: they name these fields alike).
struct CalibFields {
    QLineEdit* binMin = nullptr;
    QLineEdit* binMax = nullptr;
    QLineEdit* decMin = nullptr;
    QLineEdit* decMax = nullptr;
    QLineEdit* low = nullptr;
    QLineEdit* high = nullptr;
    QLabel* lowReset = nullptr;
    QLabel* highReset = nullptr;
    QComboBox* hysteresis = nullptr;
    QLabel* notice = nullptr;

    template <class Behaviour>
    void show(const Behaviour& b) const {
        binMin->setText(fieldText(b.binMin));
        binMax->setText(fieldText(b.binMax));
        decMin->setText(fieldText(b.decMin));
        decMax->setText(fieldText(b.decMax));
        low->setText(fieldText(b.lowSetpoint));
        high->setText(fieldText(b.highSetpoint));
        lowReset->setText(fieldText(b.lowReset));
        highReset->setText(fieldText(b.highReset));
        notice->setText(label(b.notice));
    }

    template <class Behaviour>
    void read(Behaviour& b) const {
        b.binMin = fieldBytes(binMin->text());
        b.binMax = fieldBytes(binMax->text());
        b.decMin = fieldBytes(decMin->text());
        b.decMax = fieldBytes(decMax->text());
        b.lowSetpoint = fieldBytes(low->text());
        b.highSetpoint = fieldBytes(high->text());
        b.hysteresisIndex = hysteresis->currentIndex();
    }

    // The entry field of a behaviour's field id; null for another id.
    QLineEdit* editOf(int field) const {
        switch (field) {
            case points::calib::BinaryMinimum:
                return binMin;
            case points::calib::BinaryMaximum:
                return binMax;
            case points::calib::DecimalMinimum:
                return decMin;
            case points::calib::DecimalMaximum:
                return decMax;
            case points::calib::LowSetpoint:
                return low;
            case points::calib::HighSetpoint:
                return high;
            default:
                return nullptr;
        }
    }
};

// The two ranges' fields share their labels' words.
inline void nameRanges(const CalibFields& f) {
    nameWithin(f.binMin, "Binary Values", "Minimum");
    nameWithin(f.binMax, "Binary Values", "Maximum");
    nameWithin(f.decMin, "Decimal Values", "Minimum");
    nameWithin(f.decMax, "Decimal Values", "Maximum");
}

}  // namespace vyl::qt
