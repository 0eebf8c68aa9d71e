// Small bindings between the settings behaviours' plain fields and their widgets.
#pragma once

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QString>
#include <span>
#include <string>
#include <string_view>

namespace vyl::qt {

// Field texts are bytes in the image: one character per byte both ways.
inline QString fieldText(std::string_view bytes) {
    return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
}
inline std::string fieldBytes(const QString& text) {
    return text.toLatin1().toStdString();
}
inline QString label(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// maxLength limits typing only: a longer stored value is shown whole (showWhole), so that
// the checks of OK see it rather than a shortened one.
inline QLineEdit* makeEdit(const char* name, int maxLength, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    if (maxLength > 0) {
        edit->setMaxLength(maxLength);
        edit->setProperty("typingLimit", maxLength);
        QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, maxLength](const QString& t) {
            // Setting the limit sets the text again, which would move the cursor to the end.
            if (t.size() <= maxLength && edit->maxLength() != maxLength) {
                const int cursor = edit->cursorPosition();
                edit->setMaxLength(maxLength);
                edit->setCursorPosition(cursor);
            }
        });
    }
    return edit;
}

inline void showWhole(QLineEdit* edit, std::string_view bytes) {
    const QString text = QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
    const int limit = edit->property("typingLimit").toInt();
    if (limit > 0) {
        edit->setMaxLength(std::max(limit, int(text.size())));
    }
    edit->setText(text);
}

inline QComboBox* makeList(const char* name, std::span<const std::string_view> items,
                           QWidget* parent) {
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    for (auto item : items) {
        list->addItem(label(item));
    }
    return list;
}

// The list drops down below its field rather than over it with the current entry laid on the
// field (as some styles do), which for a list near the top of its dialog covers the title.
inline void dropBelow(QComboBox* list) {
    list->setStyleSheet("QComboBox { combobox-popup: 0; }");
}

// Checks the button with the id, or none for an id without a button.
inline void checkButton(QButtonGroup* group, int id) {
    if (QAbstractButton* b = group->button(id)) {
        b->setChecked(true);
        return;
    }
    if (QAbstractButton* checked = group->checkedButton()) {
        group->setExclusive(false);
        checked->setChecked(false);
        group->setExclusive(true);
    }
}

// Names a control for a screen reader by what it belongs to, where its own text or label does
// not tell it apart in its window: "Summary, slot 3", "Shift 2, MON". Without own, a button's
// text is used.
inline void nameWithin(QWidget* control, const QString& context, QString own = {}) {
    if (own.isEmpty()) {
        if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            own = button->text();
        }
    }
    QString name = context + ", " + own;
    name.remove(QRegularExpression("&(?=[^&])"));
    control->setAccessibleName(name.replace("&&", "&"));
}

// Focuses a field the behaviour named and selects its text.
inline void focusField(QLineEdit* edit) {
    if (edit != nullptr) {
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
    }
}

}  // namespace vyl::qt
