/*
 * Builds the About dialog from the version texts. The grid has the application icon spanning the
 * first two rows on the left and five labels, centred or right-aligned, in the second column. A
 * default OK button spans both columns and accepts the dialog.
 */
#include "shell/VYLAboutDlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "shell/Icons.h"

namespace vyl::qt {

VYLAboutDlg::VYLAboutDlg(const VersionInfo& info, QWidget* parent) : QDialog(parent) {
    const VYLAboutDlgBehaviour texts(info);
    setWindowTitle("About the Calvane VYL");
    setObjectName("VYLAboutDlg");
    auto* grid = new QGridLayout(this);
    // Makes a label owned by the dialog, with an object name so that it can be found by that name.
    auto label = [this](const std::string& text, const char* name, Qt::Alignment align) {
        auto* l = new QLabel(QString::fromStdString(text), this);
        l->setObjectName(name);
        l->setAlignment(align);
        return l;
    };
    auto* icon = new QLabel(this);
    icon->setPixmap(applicationIcon().pixmap(32, 32));
    grid->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
    grid->addWidget(label(texts.versionLine, "version", Qt::AlignCenter), 0, 1);
    grid->addWidget(label(texts.productLine, "product", Qt::AlignCenter), 1, 1);
    grid->addWidget(label(texts.copyright, "copyright", Qt::AlignCenter), 2, 1);
    grid->addWidget(label(texts.specialBuild, "specialBuild", Qt::AlignRight), 3, 1);
    grid->addWidget(label(texts.trademarks, "trademarks", Qt::AlignCenter), 4, 1);
    auto* ok = new QPushButton("OK", this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    grid->addWidget(ok, 5, 0, 1, 2, Qt::AlignCenter);
    setWindowIcon(applicationIcon());
}

}  // namespace vyl::qt
