// The points window "POINT SUMMARY": the 240 points as coloured fixed-pitch lines, 30 at a
// time with a scroll bar, a menu bar and pop-up menu, and the keys to move, edit and attach.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "platform/FileChooser.h"
#include "points/PointsWinBehaviour.h"
#include "shell/ListingView.h"

class QMenuBar;
class QScrollBar;

namespace vyl::qt {

class PointsWin : public QWidget, private points::PointsDialogRunner {
    Q_OBJECT
  public:
    PointsWin(Workspace& ws, FileStore& files, Prompter& prompter, CommandFlags* flags,
              QWidget* parent = nullptr);
    ~PointsWin() override;

    points::PointsWinBehaviour& behaviour() { return *behaviour_; }
    ListingView* listing() const { return listing_; }
    QMenuBar* menuBar() const { return menuBar_; }
    QScrollBar* scrollBar() const { return scrollBar_; }
    QSize sizeHint() const override;

    // Tests answer the dialogs themselves instead of running them modally.
    using CardHook = std::function<void(points::SelectCardDialogBehaviour&)>;
    using PortHook = std::function<void(points::SelectPortDialogBehaviour&)>;
    using PointDialogHook =
        std::function<points::PointDialogEnd(points::PointDialogKind, RecordRef, std::size_t)>;
    void setDialogHooks(CardHook card, PortHook port, PointDialogHook pointDialog);

    // Gives the window its File menu ("Export to Spreadsheet...", "Import from
    // Spreadsheet..."), which asks for file names through chooser.
    void setFileChooser(FileChooser& chooser);
    void exportToSpreadsheet();
    void importFromSpreadsheet();
    // The words that ended the last spreadsheet command.
    const QString& lastStatus() const { return lastStatus_; }

    void exitAndSave();
    void cancel();
    void editLine();
    void changeLine();
    void handleKey(points::PointsKey key);
    void selectPoint(int point);
    void showLineMenu(int point, const QPoint& globalPos);

  signals:
    // The window has closed; the main frame re-reads its command flags.
    void closed();
    // How a command ended, for the main frame's status bar.
    void statusMessage(const QString& text);

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void run(points::SelectCardDialogBehaviour& dialog) override;
    void run(points::SelectPortDialogBehaviour& dialog) override;
    points::PointDialogEnd run(points::PointDialogKind kind, RecordRef working,
                               std::size_t pointIndex, const points::TypedFields* typed) override;

    // Runs an action of the behaviour and repaints what it changed.
    void act(const std::function<void()>& action);
    void closeWindow();
    void showStatus(const std::string& text);

    Workspace& ws_;
    FileStore& files_;
    Prompter& prompter_;
    std::unique_ptr<points::PointsWinBehaviour> behaviour_;
    CardHook cardHook_;
    PortHook portHook_;
    PointDialogHook pointHook_;
    QMenuBar* menuBar_;
    ListingView* listing_;
    QScrollBar* scrollBar_;
    bool closing_ = false;
    FileChooser* chooser_ = nullptr;
    QString lastStatus_;
};

}  // namespace vyl::qt
