/*
 * Shows help pages from the program's resources in a text browser. Its window is hidden rather
 * than deleted on close, so it can be shown again. Every show call goes through showPage, which
 * sets the source and then brings the window forward. topicUrl maps a command id either to a page
 * shared by a range of ids or to a page named after the id. showTopic falls back to the contents
 * page when that resource file does not exist.
 */
#include "shell/HelpWindow.h"

#include <QAction>
#include <QFile>
#include <QTextBrowser>
#include <QToolBar>

#include "shell/Commands.h"

namespace vyl::qt {

namespace {
const QUrl kContents("qrc:/help/contents.html");
const QUrl kUsingHelp("qrc:/help/using-help.html");

// Commands that differ only in what they open share one page.
struct SharedTopic {
    int first;
    int last;
    const char* page;
};
// Ranges are inclusive at both ends and are checked in order, with the first match winning; Group1
// to Group1 + 7 covers the eight group commands.
constexpr SharedTopic kSharedTopics[] = {
    {cmd::Group1, cmd::Group1 + 7, "groups.html"},
    {cmd::DirectoryA, cmd::DirectoryA + 5, "directories.html"},
    {cmd::Expander1, cmd::MainUnit, "hardware.html"},
    {cmd::HardwareButton, cmd::HardwareButton, "hardware.html"},
};
}  // namespace

HelpWindow::HelpWindow(QWidget* parent) : QMainWindow(parent), browser_(new QTextBrowser(this)) {
    setObjectName("HelpWindow");
    setWindowTitle("VYL Programmer Help");
    setAttribute(Qt::WA_DeleteOnClose, false);
    browser_->setAccessibleName("Help page");
    browser_->setOpenLinks(true);
    browser_->setOpenExternalLinks(false);
    setCentralWidget(browser_);
    auto* bar = addToolBar("Help");
    bar->setMovable(false);
    auto* contents = bar->addAction("&Contents", this, &HelpWindow::showContents);
    contents->setShortcut(QKeySequence("Alt+C"));
    auto* back = bar->addAction("&Back", browser_, &QTextBrowser::backward);
    back->setShortcut(QKeySequence::Back);
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    back->setEnabled(false);
    auto* forward = bar->addAction("&Forward", browser_, &QTextBrowser::forward);
    forward->setShortcut(QKeySequence::Forward);
    connect(browser_, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
    forward->setEnabled(false);
    auto* close = new QAction(this);
    close->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(close, &QAction::triggered, this, &QWidget::close);
    addAction(close);
    resize(640, 520);
}

QUrl HelpWindow::topicUrl(int commandId) {
    for (const auto& shared : kSharedTopics) {
        if (commandId >= shared.first && commandId <= shared.last) {
            return QUrl(QString("qrc:/help/") + shared.page);
        }
    }
    // An id outside every range, for example 42, maps to qrc:/help/42.html.
    return QUrl(QString("qrc:/help/%1.html").arg(commandId));
}

void HelpWindow::showContents() {
    showPage(kContents);
}

void HelpWindow::showUsingHelp() {
    showPage(kUsingHelp);
}

void HelpWindow::showTopic(int commandId) {
    const QUrl url = topicUrl(commandId);
    // url.path() starts with a slash, so prefixing ":" gives the resource path QFile reads, for
    // example ":/help/groups.html".
    showPage(QFile::exists(":" + url.path()) ? url : kContents);
}

QUrl HelpWindow::currentPage() const {
    return browser_->source();
}

void HelpWindow::showPage(const QUrl& url) {
    browser_->setSource(url);
    show();
    raise();
    activateWindow();
}

}  // namespace vyl::qt
