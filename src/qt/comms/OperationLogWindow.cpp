#include "comms/OperationLogWindow.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "comms/OperationLog.h"

namespace vyl::qt {

OperationLogWindow::OperationLogWindow(FileStore& files, QWidget* parent) : QDialog(parent) {
    setObjectName("OperationLogWindow");
    setWindowTitle("Operation Log");
    text_ = new QPlainTextEdit(this);
    text_->setObjectName("table");
    text_->setAccessibleName("Operation log");
    text_->setReadOnly(true);
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    const std::string name(comms::kLogFileName);
    QString shown;
    if (auto bytes = files.read(name, 64u * 1024 * 1024)) {
        const auto entries = comms::ParseLog(std::string(bytes->begin(), bytes->end()));
        for (const auto& line : comms::LogTable(entries)) {
            shown += QString::fromStdString(line) + "\n";
        }
        if (entries.empty()) {
            shown += "No operations are logged yet.\n";
        }
    } else if (files.exists(name)) {
        shown = QString::fromStdString(name + " could not be read: " + files.lastError() + ".\n");
    } else {
        shown = QString::fromStdString("No operation log " + name + " in this folder yet.\n");
    }
    text_->setPlainText(shown);

    auto* box = new QDialogButtonBox(QDialogButtonBox::Close, this);
    box->button(QDialogButtonBox::Close)->setText("&Close");
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_);
    layout->addWidget(box);
    const QFontMetrics fm(text_->font());
    resize(std::min(fm.horizontalAdvance(QString(110, 'M')) + 40, 1100), 420);
    // Newest last: the view opens at the end.
    text_->moveCursor(QTextCursor::End);
    text_->verticalScrollBar()->setValue(text_->verticalScrollBar()->maximum());
    text_->setFocus();
}

}  // namespace vyl::qt
