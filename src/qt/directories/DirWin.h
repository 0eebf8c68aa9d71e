// The directory window "DIRECTORY A": the listing of one directory in a fixed-pitch font, its
// menu bar and pop-up menu, and the keys to move, edit, insert and delete lines.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "directories/DirWinBehaviour.h"

class QMenuBar;
class QScrollArea;

namespace vyl::qt {

class DirListing;

class DirWin : public QWidget, private LineEditor {
    Q_OBJECT
  public:
    DirWin(Workspace& ws, Prompter& prompter, OpenDirectories& windows, std::size_t directory,
           QWidget* parent = nullptr);
    ~DirWin() override;

    DirWinBehaviour& behaviour() { return *behaviour_; }
    // About 90 columns and the window's 22 text rows.
    QSize sizeHint() const override;
    DirListing* listing() const { return listing_; }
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
    void selectRow(int row);
    void showLineMenu(int row, const QPoint& globalPos);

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
    void redraw();
    void closeWindow();

    Prompter& prompter_;
    std::unique_ptr<DirWinBehaviour> behaviour_;
    LineEditorRunner runner_;
    QMenuBar* menuBar_;
    QScrollArea* scroll_;
    DirListing* listing_;
    bool closing_ = false;
};

// The listing itself: the heading row and one row per line slot, labels and arguments in two
// colours, the current line highlighted.
class DirListing : public QWidget {
    Q_OBJECT
  public:
    explicit DirListing(DirWinBehaviour& behaviour, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    int rowHeight() const;
    // The listing row at a point: 0 is the heading, 1 the first line slot.
    int rowAt(const QPoint& pos) const;
    // Row 0 is the heading.
    QRect rowRect(int row) const;

  signals:
    void rowClicked(int row);
    void rowDoubleClicked(int row);
    void rowMenu(int row, const QPoint& globalPos);
    void key(DirKey key);
    // Esc: the window's Cancel.
    void cancelRequested();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    DirWinBehaviour& behaviour_;
};

}  // namespace vyl::qt
