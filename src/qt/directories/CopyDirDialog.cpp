/*
 * Lets the user pick a source and a target from six directories and copy between them. Every click
 * is forwarded to the CopyDirDialogBehaviour, and refresh() then rebuilds the checked, enabled and
 * Copy states from it. The widgets therefore never keep a selection of their own.
 */
#include "directories/CopyDirDialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "settings/FieldWidgets.h"

#include "directories/Directory.h"

namespace vyl::qt {

CopyDirDialog::CopyDirDialog(Workspace& ws, Prompter& prompter, QWidget* parent)
    : QDialog(parent), behaviour_(ws, prompter) {
    setObjectName("CopyDirDialog");
    setWindowTitle("COPY DIRECTORY");

    auto* groups = new QHBoxLayout;
    auto makeGroup = [&](const QString& title, const QString& prefix,
                         std::array<QRadioButton*, 6>& buttons, bool from) {
        auto* box = new QGroupBox(title, this);
        box->setObjectName(prefix);
        auto* column = new QVBoxLayout(box);
        for (std::size_t d = 0; d < buttons.size(); ++d) {
            const QChar letter(DirectoryLetter(d));
            auto* b = new QRadioButton(QString("Dir ") + letter, box);
            b->setObjectName(prefix + letter);
            nameWithin(b, title);
            // Exclusive by hand: a letter taken by the other group is unselected there.
            b->setAutoExclusive(false);
            // The toggle Qt makes is overwritten by refresh() straight after, so the behaviour
            // decides what stays checked.
            connect(b, &QRadioButton::clicked, this, [this, d, from] {
                if (from) {
                    behaviour_.SelectFrom(d);
                } else {
                    behaviour_.SelectTo(d);
                }
                refresh();
            });
            buttons[d] = b;
            column->addWidget(b);
        }
        groups->addWidget(box);
    };
    makeGroup("From", "from", from_, true);
    makeGroup("To", "to", to_, false);

    auto* copy = new QPushButton("Copy", this);
    copy->setObjectName("copy");
    copy->setDefault(true);
    copy_ = copy;
    auto* exit = new QPushButton("Exit", this);
    exit->setObjectName("exit");
    // The dialog stays open after a copy. Only Exit closes it, and it closes as accepted.
    connect(copy, &QPushButton::clicked, this, [this] { behaviour_.Copy(); });
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(copy);
    buttons->addWidget(exit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addLayout(buttons);
    refresh();
}

void CopyDirDialog::refresh() {
    for (std::size_t d = 0; d < from_.size(); ++d) {
        // Comparing with From() and To() checks at most one button per group. A value outside 0 to
        // 5 checks none.
        from_[d]->setChecked(behaviour_.From() == d);
        from_[d]->setEnabled(behaviour_.FromEnabled(d));
        to_[d]->setChecked(behaviour_.To() == d);
        to_[d]->setEnabled(behaviour_.ToEnabled(d));
    }
    // Greyed until there is something to copy, so that a press never does nothing.
    copy_->setEnabled(behaviour_.CopyEnabled());
}

}  // namespace vyl::qt
