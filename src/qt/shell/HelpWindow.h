// The help viewer: pages compiled into the program, a contents page, a page on using help,
// and a topic per command id.
#pragma once

#include <QMainWindow>
#include <QUrl>

class QTextBrowser;

namespace vyl::qt {

class HelpWindow : public QMainWindow {
    Q_OBJECT
  public:
    explicit HelpWindow(QWidget* parent = nullptr);

    void showContents();
    void showUsingHelp();
    // The page of a command id; the contents when there is none.
    void showTopic(int commandId);

    static QUrl topicUrl(int commandId);
    QUrl currentPage() const;

  private:
    void showPage(const QUrl& url);
    QTextBrowser* browser_;
};

}  // namespace vyl::qt
