// Small bindings between the settings behaviours' plain fields and their widgets.
#pragma once

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QString>
#include <QStyle>
#include <QValidator>
#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <utility>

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

// Wide enough to show `chars` of the widest letter, so that a field of a fixed length shows
// the whole of its longest value.
inline void fitToLength(QLineEdit* edit, int chars) {
    const QFontMetrics fm(edit->font());
    const QMargins text = edit->textMargins();
    const QMargins contents = edit->contentsMargins();
    const int frame = 2 * edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
    // QLineEdit keeps 2 pixels on each side of its text, and the cursor needs one more.
    edit->setMinimumWidth(fm.horizontalAdvance(QString(chars, QChar('W'))) + text.left() +
                          text.right() + contents.left() + contents.right() + frame + 4 + 2);
}

// Lets a field hold at most `limit` characters, cutting what is typed or pasted beyond them
// (the newly inserted characters first, as a length limit would), and notes that it did, so
// that OK can say so in the field's own words instead of the cut going unseen.
class CuttingValidator : public QValidator {
  public:
    CuttingValidator(int limit, QObject* parent) : QValidator(parent), limit_(limit) {}
    State validate(QString& input, int& pos) const override {
        if (input.size() <= limit_) {
            return Acceptable;
        }
        const int excess = int(input.size()) - limit_;
        const int inserted = std::clamp(pos, 0, int(input.size()));
        const int dropped = std::min(excess, inserted);
        input.remove(inserted - dropped, dropped);
        pos = inserted - dropped;
        input.truncate(limit_);
        pos = std::min(pos, limit_);
        cut_ = true;
        return Acceptable;
    }
    // Whether anything was cut since the last call.
    bool takeCut() { return std::exchange(cut_, false); }

  private:
    int limit_;
    mutable bool cut_ = false;
};

// A name field: holds at most `limit` characters and tells (CuttingValidator) when it cut.
inline QLineEdit* makeNameEdit(const char* name, int limit, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setValidator(new CuttingValidator(limit, edit));
    fitToLength(edit, limit);
    return edit;
}
inline bool takeCut(QLineEdit* edit) {
    auto* v =
        const_cast<CuttingValidator*>(dynamic_cast<const CuttingValidator*>(edit->validator()));
    return v != nullptr && v->takeCut();
}

// maxLength limits typing only: a longer stored value is shown whole (showWhole), so that
// the checks of OK see it rather than a shortened one.
inline QLineEdit* makeEdit(const char* name, int maxLength, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    if (maxLength > 0) {
        fitToLength(edit, maxLength);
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
