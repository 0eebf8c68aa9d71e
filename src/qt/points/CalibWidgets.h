// Widgets the two calibration dialogs build alike.
#pragma once

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "points/Analog.h"
#include "settings/FieldWidgets.h"

namespace vyl::qt {

// A labelled entry field read with at most the entry's width, in columns 0 and 1 of a row.
inline QLineEdit* addCalibEdit(QGridLayout* grid, int row, const char* caption, const char* name,
                               QWidget* parent) {
    auto* edit = makeEdit(name, static_cast<int>(points::kEntryReadLength), parent);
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
    buttons->button(QDialogButtonBox::Ok)->setObjectName("ok");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("cancel");
    return buttons;
}

}  // namespace vyl::qt
