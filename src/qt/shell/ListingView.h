// The listing of the directory, card and points windows: fixed-pitch lines of coloured runs
// (header lines, then one line per item: a directory line, a port, a point), one selected
// item, a first visible line, and the keys and mouse of a list. Each window
// hands it its lines, its colours by marker and its key table; the view knows nothing of
// what the lines mean. Only what changes is repainted: lines whose runs differ, the old and
// new selected lines, and the lines a scroll brings into view (`QWidget::scroll` moves the
// rest).
#pragma once

#include <QColor>
#include <QWidget>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "hardware/HardwareListing.h"

namespace vyl::qt {

using ListingLine = std::vector<hardware::ColourRun>;

// Splits lines that carry in-band markers into runs.
std::vector<ListingLine> ListingLinesOf(const std::vector<std::string>& lines,
                                        std::string_view markers);

struct ListingLook {
    struct Ink {
        char marker;
        QColor normal;
        QColor selected;
    };
    QColor background;
    QColor selectedBackground;
    // The first lines are headings, drawn in one colour whatever their markers.
    std::size_t headerLines;
    QColor header;
    // Runs whose marker is in no ink (and the run before the first marker).
    Ink plain;
    std::vector<Ink> inks;
    // Lines as high as the box of a capital text, else as the font's line spacing.
    bool textBoxLines;
    // A click above or below the items picks the nearest one; else it picks nothing.
    bool nearestItem;
};

struct ListingKey {
    int qtKey;
    // Only the keypad's key (the plus and minus keys); others match with or without it.
    bool keypadOnly;
    // The window's own key code, handed back by `key`.
    int code;
};

// The keys every listing has: Return and Enter, Up, Down, and the keypad's minus and plus;
// a window appends its own.
template <class Key>
std::vector<ListingKey> CommonListingKeys(Key enter, Key up, Key down, Key padMinus, Key padPlus) {
    auto code = [](Key k) { return static_cast<int>(k); };
    return {{Qt::Key_Return, false, code(enter)},  {Qt::Key_Enter, false, code(enter)},
            {Qt::Key_Up, false, code(up)},         {Qt::Key_Down, false, code(down)},
            {Qt::Key_Minus, true, code(padMinus)}, {Qt::Key_Plus, true, code(padPlus)}};
}

// The card and points windows: green on black under two green header lines, the selected
// line on purple; a window adds the inks of its markers.
ListingLook GreenOnBlackLook(std::vector<ListingLook::Ink> inks);

class ListingView : public QWidget {
    Q_OBJECT
  public:
    ListingView(ListingLook look, std::vector<ListingKey> keys, QWidget* parent = nullptr);

    int lineHeight() const { return lineHeight_; }
    // The item whose line is at a position, or -1 (a header line, below the last line).
    int itemAt(const QPoint& pos) const;
    // The rectangle of a line (0 = first header line) at the current scroll position.
    QRect lineRect(std::size_t line) const;
    QRect itemRect(std::size_t item) const { return lineRect(item + look_.headerLines); }

    void setPreferredSize(QSize size) { preferred_ = size; }
    QSize sizeHint() const override { return preferred_; }

    // Shows the lines, the selected item and the first visible line, repainting only what
    // differs from what is shown.
    void display(std::vector<ListingLine> lines, std::size_t selectedItem, std::size_t top = 0);
    std::size_t topLine() const { return top_; }

    // How many lines paint events have drawn since the last reset (benchmark, tests).
    long paintedLines() const { return painted_; }
    void resetPaintedLines() { painted_ = 0; }

  signals:
    void itemClicked(int item);
    void itemDoubleClicked(int item);
    void itemMenu(int item, const QPoint& globalPos);
    void key(int code);
    // Esc: the window's Cancel.
    void cancelRequested();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    // The item a click at a position picks, or -1.
    int pickedItem(const QPoint& pos) const;
    QColor inkOf(std::size_t line, char marker, bool selected) const;
    int visibleRows() const;
    void scrollFrom(std::size_t oldTop);

    ListingLook look_;
    std::vector<ListingKey> keys_;
    std::vector<ListingLine> lines_;
    std::size_t selected_ = 0;
    std::size_t top_ = 0;
    QSize preferred_;
    int lineHeight_;
    int baseline_;
    long painted_ = 0;
};

// Connects a listing to its window: a click selects the item, a double click selects and
// edits it, the right button opens the line menu; keys go to the window's handler as its
// own key enum, Esc to its Cancel.
template <class Window, class Key>
void ConnectListing(ListingView* view, Window* window, void (Window::*select)(int),
                    void (Window::*edit)(), void (Window::*menu)(int, const QPoint&),
                    void (Window::*handleKey)(Key), void (Window::*cancel)()) {
    QObject::connect(view, &ListingView::itemClicked, window, select);
    QObject::connect(view, &ListingView::itemDoubleClicked, window,
                     [window, select, edit](int item) {
                         (window->*select)(item);
                         (window->*edit)();
                     });
    QObject::connect(view, &ListingView::itemMenu, window, menu);
    QObject::connect(view, &ListingView::key, window, [window, handleKey](int code) {
        (window->*handleKey)(static_cast<Key>(code));
    });
    QObject::connect(view, &ListingView::cancelRequested, window, cancel);
}

}  // namespace vyl::qt
