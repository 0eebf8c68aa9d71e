/*
 * Draws and drives a fixed-pitch listing. `display` swaps in new lines, a selection and a first
 * visible line, then asks for repaints of only the rows that changed; when the first line moves by
 * less than a screen, `QWidget::scroll` moves the drawn pixels. `paintEvent` redraws just the rows
 * inside the rectangles asked for, filling each row's background and laying its colour runs from
 * left to right. Mouse positions map to items through the line height, the scroll offset and the
 * header count. Keys map through the window's key table to the codes the window's `key` handler
 * expects.
 */
#include "shell/ListingView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "shell/ListWindows.h"

namespace vyl::qt {

namespace {

// Two lines match only when they have as many runs and each pair has the same marker and text. The
// four-iterator std::equal returns false on differing lengths, so a line that gained or lost a run
// is repainted.
bool sameRuns(const ListingLine& a, const ListingLine& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const hardware::ColourRun& x, const hardware::ColourRun& y) {
                          return x.marker == y.marker && x.text == y.text;
                      });
}

}  // namespace

std::vector<ListingLine> ListingLinesOf(const std::vector<std::string>& lines,
                                        std::string_view markers) {
    std::vector<ListingLine> out;
    out.reserve(lines.size());
    for (const auto& line : lines) {
        // Each input line becomes one ListingLine, so output indexes equal input indexes, header
        // lines included, as `display` counts lines from index 0.
        out.push_back(hardware::SplitColourRuns(line, markers));
    }
    return out;
}

ListingLook GreenOnBlackLook(std::vector<ListingLook::Ink> inks) {
    // Runs with no matching ink are green, turning black on the purple selected background; clicks
    // outside the items pick nothing.
    return {.background = Qt::black,
            .selectedBackground = QColor(200, 0, 200),
            .headerLines = 2,
            .header = Qt::green,
            .plain = {0, Qt::green, Qt::black},
            .inks = std::move(inks),
            .textBoxLines = true,
            .nearestItem = false};
}

ListingView::ListingView(ListingLook look, std::vector<ListingKey> keys, QWidget* parent)
    : QWidget(parent), look_(std::move(look)), keys_(std::move(keys)) {
    setObjectName("listing");
    setFont(ListingFont());
    setFocusPolicy(Qt::StrongFocus);
    // Every paint fills its own background, so a scroll can move the drawn lines.
    setAttribute(Qt::WA_OpaquePaintEvent);
    QPalette p = palette();
    p.setColor(QPalette::Window, look_.background);
    setPalette(p);
    const QFontMetrics fm = fontMetrics();
    // With textBoxLines the row height is the box of a capital-letter sample, rather than the
    // font's line spacing.
    lineHeight_ = look_.textBoxLines ? fm.boundingRect("SIZETEST").height() : fm.height();
    // Centres the font height in the row and adds the ascent, giving the baseline offset within a
    // row; e.g. row 14, font height 12 and ascent 10 give (14-12)/2+10 = 11.
    baseline_ = (lineHeight_ - fm.height()) / 2 + fm.ascent();
}

int ListingView::itemAt(const QPoint& pos) const {
    // A negative y would wrap to a huge size_t in the row sum below, so positions above the widget
    // are rejected first.
    if (pos.y() < 0) {
        return -1;
    }
    const std::size_t line = top_ + static_cast<std::size_t>(pos.y() / lineHeight_);
    return line >= look_.headerLines && line < lines_.size()
               ? static_cast<int>(line - look_.headerLines)
               : -1;
}

int ListingView::pickedItem(const QPoint& pos) const {
    const int item = itemAt(pos);
    // A hit, a look without nearestItem, or a listing with no item lines keeps itemAt's answer.
    if (item >= 0 || !look_.nearestItem || lines_.size() <= look_.headerLines) {
        return item;
    }
    // A miss above (negative y or on a header line) picks the first item, and any other miss,
    // below the last line, picks the last; e.g. 2 header lines and 7 lines give item 4.
    const bool above =
        pos.y() < 0 || top_ + static_cast<std::size_t>(pos.y() / lineHeight_) < look_.headerLines;
    return above ? 0 : static_cast<int>(lines_.size() - look_.headerLines - 1);
}

QRect ListingView::lineRect(std::size_t line) const {
    // Signed, so lines above the first visible one get a negative y instead of wrapping.
    const int row = static_cast<int>(line) - static_cast<int>(top_);
    return {0, row * lineHeight_, width(), lineHeight_};
}

int ListingView::visibleRows() const {
    // Rounds up so a partly shown bottom row counts; e.g. height 100 and lineHeight 14 give 8
    // rows.
    return (height() + lineHeight_ - 1) / lineHeight_;
}

void ListingView::display(std::vector<ListingLine> lines, std::size_t selectedItem,
                          std::size_t top) {
    // The old lines are kept for comparison; the selection is stored as a line index, the item
    // plus the header count.
    const std::vector<ListingLine> old = std::exchange(lines_, std::move(lines));
    const std::size_t oldSelected = std::exchange(selected_, selectedItem + look_.headerLines);
    // The scroll is applied before the loop so lineRect uses the new top. Lines are compared index
    // by index, so rows that the scroll moved need no repaint unless their runs differ.
    scrollFrom(std::exchange(top_, top));
    const std::size_t end = top_ + static_cast<std::size_t>(visibleRows());
    // Runs to the longer of the two listings, so vanished lines are repainted as background and
    // lines past the old end are drawn.
    for (std::size_t i = top_; i < end && i < std::max(lines_.size(), old.size()); ++i) {
        if (i >= lines_.size() || i >= old.size() || !sameRuns(lines_[i], old[i])) {
            update(lineRect(i));
        }
    }
    // Both the old and the new selected lines repaint when the selection moves, even when their
    // runs are unchanged.
    if (selected_ != oldSelected) {
        update(lineRect(oldSelected));
        update(lineRect(selected_));
    }
}

void ListingView::scrollFrom(std::size_t oldTop) {
    // Positive when the top moved up, so the content shifts down; e.g. oldTop 5 and top 3 give 2
    // rows down.
    const int rows = static_cast<int>(oldTop) - static_cast<int>(top_);
    if (rows == 0) {
        return;
    }
    // A jump of a screen or more leaves no drawn rows to reuse, so the whole widget is repainted.
    if (std::abs(rows) >= visibleRows()) {
        update();
        return;
    }
    scroll(0, rows * lineHeight_);
}

QColor ListingView::inkOf(std::size_t line, char marker, bool selected) const {
    // Header lines take the header colour whatever their runs' markers.
    if (line < look_.headerLines) {
        return look_.header;
    }
    const auto found =
        std::find_if(look_.inks.begin(), look_.inks.end(),
                     [marker](const ListingLook::Ink& ink) { return ink.marker == marker; });
    // Markers with no ink fall back to plain; if the table repeats a marker, the first entry wins.
    const ListingLook::Ink& ink = found != look_.inks.end() ? *found : look_.plain;
    return selected ? ink.selected : ink.normal;
}

void ListingView::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const QFontMetrics fm = fontMetrics();
    // The rows of the rectangles asked for, not of their bounding box: a selection that
    // jumps repaints two lines, not those between.
    std::vector<bool> asked(static_cast<std::size_t>(height() / lineHeight_ + 1), false);
    for (const QRect& r : event->region()) {
        // Clamps the last row so a rectangle reaching the bottom edge stays inside `asked`; the
        // first row is clamped at 0 the same way.
        const int last = std::min(r.bottom() / lineHeight_, static_cast<int>(asked.size()) - 1);
        for (int row = std::max(r.top() / lineHeight_, 0); row <= last; ++row) {
            asked[static_cast<std::size_t>(row)] = true;
        }
    }
    for (std::size_t row = 0; row < asked.size(); ++row) {
        if (!asked[row]) {
            continue;
        }
        const std::size_t i = top_ + row;
        const QRect rect(0, static_cast<int>(row) * lineHeight_, width(), lineHeight_);
        const bool selected = i == selected_ && i >= look_.headerLines;
        const bool shown = i < lines_.size();
        // Rows past the last line, including a selection index beyond it, get only the plain
        // background.
        p.fillRect(rect, selected && shown ? look_.selectedBackground : look_.background);
        if (!shown) {
            continue;
        }
        // Counts only rows drawn with text, not rows that were only filled with background.
        ++painted_;
        int x = 0;
        const int y = rect.top() + baseline_;
        for (const auto& run : lines_[i]) {
            // Empty runs draw nothing and leave x where it is.
            if (run.text.empty()) {
                continue;
            }
            // Run bytes are read as Latin-1. Each run starts where the previous run's advance
            // ended.
            const QString text = QString::fromLatin1(run.text.data(), qsizetype(run.text.size()));
            p.setPen(inkOf(i, run.marker, selected));
            p.drawText(x, y, text);
            x += fm.horizontalAdvance(text);
        }
    }
}

void ListingView::mousePressEvent(QMouseEvent* event) {
    // Presses that pick no item emit nothing; buttons other than left and right are ignored.
    const int item = pickedItem(event->position().toPoint());
    if (item < 0) {
        return;
    }
    if (event->button() == Qt::LeftButton) {
        emit itemClicked(item);
    } else if (event->button() == Qt::RightButton) {
        emit itemMenu(item, event->globalPosition().toPoint());
    }
}

void ListingView::mouseDoubleClickEvent(QMouseEvent* event) {
    const int item = pickedItem(event->position().toPoint());
    if (event->button() == Qt::LeftButton && item >= 0) {
        emit itemDoubleClicked(item);
    }
}

void ListingView::keyPressEvent(QKeyEvent* event) {
    // Esc is handled ahead of the key table, so a table entry for Escape never fires.
    if (event->key() == Qt::Key_Escape) {
        emit cancelRequested();
        return;
    }
    // Keypad-only entries need KeypadModifier; e.g. the main keyboard's minus does not match a
    // keypadOnly Key_Minus, while Return matches either way.
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    // The first matching entry wins.
    for (const ListingKey& k : keys_) {
        if (event->key() == k.qtKey && (keypad || !k.keypadOnly)) {
            emit key(k.code);
            return;
        }
    }
    // Unmatched keys go to QWidget, which passes them on to the parent.
    QWidget::keyPressEvent(event);
}

}  // namespace vyl::qt
