// The directory window "DIRECTORY A": the listing of one directory in a fixed-pitch font, its
// menu bar and pop-up menu, and the keys to move, edit, insert and delete lines.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "directories/DirWinBehaviour.h"
#include "shell/ListingView.h"

class QMenuBar;
class QScrollArea;

namespace vyl::qt {

class DirWin : public QWidget, private LineEditor {
    Q_OBJECT
  public:
    DirWin(Workspace& ws, Prompter& prompter, OpenDirectories& windows, std::size_t directory,
           QWidget* parent = nullptr);
    ~DirWin() override;

    DirWinBehaviour& behaviour() { return *behaviour_; }
    // About 90 columns and the window's 22 text rows.
    QSize sizeHint() const override;
    ListingView* listing() const { return listing_; }
    QMenuBar* menuBar() const { return menuBar_; }

    // Runs the line editor; tests replace the modal dialog with their own.
    using LineEditorRunner = std::function<LineEditBuffer(std::size_t directory, std::size_t line,
                                                          const LineEditBuffer& buffer)>;
    void setLineEditorRunner(LineEditorRunner runner) { runner_ = std::move(runner); }

    void exitAndSave();
    void cancel();
    void editLine();
    void insertLine();
    void deleteLine();
    void handleKey(DirKey key);
    void selectLine(int line);
    void showLineMenu(int line, const QPoint& globalPos);

  signals:
    // The window has closed; the main frame re-reads its command flags.
    void closed();

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The window's own menu command for an Alt+letter key, if it has one.
    LineEditBuffer edit(std::size_t directory, std::size_t line,
                        const LineEditBuffer& buffer) override;
    void showLines();
    void redraw();
    void closeWindow();

    Prompter& prompter_;
    std::unique_ptr<DirWinBehaviour> behaviour_;
    LineEditorRunner runner_;
    QMenuBar* menuBar_;
    QScrollArea* scroll_;
    ListingView* listing_;
    bool closing_ = false;
};

}  // namespace vyl::qt
