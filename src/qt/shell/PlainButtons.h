// Standard dialog buttons with texts of their own.
#pragma once

#include <QDialogButtonBox>
#include <QPushButton>

namespace vyl::qt {

// Some platform themes give the standard buttons mnemonics (&OK, &Cancel, &Close) that take
// letters the dialog's own controls use; Enter and Esc still press these buttons.
inline void usePlainTexts(QDialogButtonBox* box) {
    const std::pair<QDialogButtonBox::StandardButton, const char*> texts[] = {
        {QDialogButtonBox::Ok, "OK"},
        {QDialogButtonBox::Cancel, "Cancel"},
        {QDialogButtonBox::Close, "Close"}};
    for (const auto& [which, text] : texts) {
        if (QPushButton* b = box->button(which)) {
            b->setText(QObject::tr(text));
        }
    }
}

}  // namespace vyl::qt
