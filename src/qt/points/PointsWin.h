// The points window "POINT SUMMARY": the 240 points as coloured fixed-pitch lines, 30 at a
// time with a scroll bar, a menu bar and pop-up menu, and the keys to move, edit and attach.
// Only what changes is repainted: the two lines whose selection changed, lines whose text
// changed, and the lines a scroll brings into view.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "platform/FileChooser.h"
#include "points/PointsWinBehaviour.h"

class QMenuBar;
class QScrollBar;

namespace vyl::qt {

class PointsListing;

class PointsWin : public QWidget, private points::PointsDialogRunner {
    Q_OBJECT
  public:
    PointsWin(Workspace& ws, FileStore& files, Prompter& prompter, CommandFlags* flags,
              QWidget* parent = nullptr);
    ~PointsWin() override;

    points::PointsWinBehaviour& behaviour() { return *behaviour_; }
    PointsListing* listing() const { return listing_; }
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
    PointsListing* listing_;
    QScrollBar* scrollBar_;
    bool closing_ = false;
    FileChooser* chooser_ = nullptr;
    QString lastStatus_;
};

// The 30 visible lines: green on black with coloured runs, the selected point black on purple.
class PointsListing : public QWidget {
    Q_OBJECT
  public:
    explicit PointsListing(points::PointsWinBehaviour& behaviour, QWidget* parent = nullptr);
    int lineHeight() const;
    // The point whose line is at a position, or -1 (a header line, below the last line).
    int pointAt(const QPoint& pos) const;
    // The rectangle of a text line (0 = first header line) at the current scroll position.
    QRect lineRect(std::size_t textLine) const;
    QSize sizeHint() const override;

    // Moves the drawn lines for a new first visible line; only the lines brought into view
    // are painted again.
    void scrollFrom(std::size_t oldTop);
    // How many lines paint events have drawn since the last reset (benchmark, tests).
    long paintedLines() const { return painted_; }
    void resetPaintedLines() { painted_ = 0; }

  signals:
    void pointClicked(int point);
    void pointDoubleClicked(int point);
    void pointMenu(int point, const QPoint& globalPos);
    void key(points::PointsKey key);
    // Esc: the window's Cancel.
    void cancelRequested();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    points::PointsWinBehaviour& behaviour_;
    int lineHeight_;
    int ascent_;
    long painted_ = 0;
};

}  // namespace vyl::qt
