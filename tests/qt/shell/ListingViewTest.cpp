/*
 * Tests ListingView on its own, off any window. It checks how keys map through the key table to
 * the key and cancel signals, and which item a mouse click picks, with and without nearestItem. It
 * also checks how many lines each change of the shown lines repaints, and the colours marked runs
 * are drawn in. linesOf builds two header lines and then the item lines with colour markers.
 * ShownView puts a ten-line view on screen and waits for its first paint. Each test builds its own
 * view, so counts and selection never carry over between tests.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include "WaitFor.h"
#include "shell/ListingView.h"

namespace vyl::qt {
namespace {

using test::waitFor;

// Codes handed to the key table; the view emits them as ints through its key signal, so the tests
// compare against int(Key::...).
enum class Key { Enter, Up, Down, PadMinus, PadPlus, Home };

// Markers paired with colours in makeView; linesOf passes them to ListingLinesOf together with '>'
// as "<>^".
constexpr char kRed = '<';
constexpr char kCyan = '^';

ListingView* makeView(bool nearestItem, QWidget* parent = nullptr) {
    // Each marker is paired with two colours; the selected-line test below relies on how the red
    // one is drawn with and without selection.
    ListingLook look = GreenOnBlackLook({{kRed, Qt::red, Qt::black}, {kCyan, Qt::cyan, Qt::white}});
    look.nearestItem = nearestItem;
    auto keys = CommonListingKeys(Key::Enter, Key::Up, Key::Down, Key::PadMinus, Key::PadPlus);
    // Home is appended after the common keys as a key only this view knows; it arrives as
    // Key::Home like the shared ones.
    keys.push_back({Qt::Key_Home, false, static_cast<int>(Key::Home)});
    return new ListingView(look, keys, parent);
}

// Two header lines, then one line per item.
std::vector<ListingLine> linesOf(std::size_t items, const std::string& changed = {},
                                 std::size_t changedItem = 0) {
    std::vector<std::string> text{"HEADER ONE", ""};
    for (std::size_t i = 0; i < items; ++i) {
        text.push_back(i == changedItem && !changed.empty()
                           ? changed
                           : "ITEM " + std::to_string(i) + " <MMMMMMMM>MMMMMMMM");
    }
    return ListingLinesOf(text, "<>^");
}

// The view on screen, ten lines high, showing the lines and waiting for their first paint.
struct ShownView {
    std::unique_ptr<ListingView> view;
    // Sized to exactly ten lines, so at most ten lines are visible.
    explicit ShownView(bool nearestItem, std::size_t items = 40) : view(makeView(nearestItem)) {
        view->resize(400, view->lineHeight() * 10);
        view->display(linesOf(items), 0);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        // Waits for every visible line to paint: 40 items make 42 lines, capped at 10; 3 items
        // make 5 lines, so the wait is for 5.
        const long lines = static_cast<long>(std::min<std::size_t>(items + 2, 10));
        EXPECT_TRUE(waitFor([&] { return view->paintedLines() >= lines; }));
        QApplication::processEvents();
    }
};

TEST(ListingView, MapsKeysThroughTheWindowsTable) {
    ShownView shown(false);
    ListingView& view = *shown.view;
    QSignalSpy keys(&view, &ListingView::key);
    QSignalSpy cancels(&view, &ListingView::cancelRequested);
    struct Case {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int code;  // -1: no key signal
    };
    const Case cases[] = {
        {"return", Qt::Key_Return, {}, int(Key::Enter)},
        {"keypad enter", Qt::Key_Enter, Qt::KeypadModifier, int(Key::Enter)},
        {"down", Qt::Key_Down, {}, int(Key::Down)},
        {"keypad up", Qt::Key_Up, Qt::KeypadModifier, int(Key::Up)},
        {"keypad plus", Qt::Key_Plus, Qt::KeypadModifier, int(Key::PadPlus)},
        {"keypad minus", Qt::Key_Minus, Qt::KeypadModifier, int(Key::PadMinus)},
        {"plus on the main keys", Qt::Key_Plus, {}, -1},
        {"a window's own key", Qt::Key_Home, {}, int(Key::Home)},
        {"a key not in the table", Qt::Key_PageDown, {}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        keys.clear();
        QTest::keyClick(&view, c.key, c.modifiers);
        if (c.code < 0) {
            EXPECT_EQ(keys.count(), 0);
        } else {
            ASSERT_EQ(keys.count(), 1);
            EXPECT_EQ(keys[0][0].toInt(), c.code);
        }
    }
    EXPECT_EQ(cancels.count(), 0);
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_EQ(cancels.count(), 1);
}

TEST(ListingView, TheMousePicksItemsNotHeaders) {
    struct Case {
        const char* what;
        bool nearestItem;
        int line;    // from the first visible line
        int at;      // itemAt
        int picked;  // by the mouse; -1: nothing
    };
    // Three items: lines 2, 3 and 4.
    const Case cases[] = {
        {"an item", false, 3, 1, 1},
        {"a header", false, 0, -1, -1},
        {"below the last item", false, 7, -1, -1},
        {"an item, nearest", true, 4, 2, 2},
        {"a header, nearest", true, 1, -1, 0},
        {"below the last item, nearest", true, 7, -1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ShownView shown(c.nearestItem, 3);
        ListingView& view = *shown.view;
        QSignalSpy clicks(&view, &ListingView::itemClicked);
        QSignalSpy menus(&view, &ListingView::itemMenu);
        QSignalSpy doubles(&view, &ListingView::itemDoubleClicked);
        const QPoint at = view.lineRect(std::size_t(c.line)).center();
        EXPECT_EQ(view.itemAt(at), c.at);
        QTest::mouseClick(&view, Qt::RightButton, {}, at);
        QTest::mouseClick(&view, Qt::LeftButton, {}, at);
        QTest::mouseDClick(&view, Qt::LeftButton, {}, at);
        // None of the right click, the click or the double click may signal when nothing is
        // picked.
        if (c.picked < 0) {
            EXPECT_EQ(clicks.count() + menus.count() + doubles.count(), 0);
            continue;
        }
        // Clicks and double clicks are checked with at least one, since a double click also
        // delivers button presses; the right button gives exactly one menu.
        ASSERT_GE(clicks.count(), 1);
        EXPECT_EQ(clicks[0][0].toInt(), c.picked);
        ASSERT_EQ(menus.count(), 1);
        EXPECT_EQ(menus[0][0].toInt(), c.picked);
        ASSERT_GE(doubles.count(), 1);
        EXPECT_EQ(doubles[0][0].toInt(), c.picked);
    }
}

TEST(ListingView, RepaintsOnlyWhatDiffers) {
    ShownView shown(false);
    ListingView& view = *shown.view;
    struct Case {
        const char* what;
        std::function<void()> act;
        long lines;
    };
    const Case cases[] = {
        {"nothing changed", [&] { view.display(linesOf(40), 0); }, 0},
        {"one line's text", [&] { view.display(linesOf(40, "ITEM 3 CHANGED", 3), 0); }, 1},
        {"one line's colour", [&] { view.display(linesOf(40, "ITEM 3 ^CHANGED", 3), 0); }, 1},
        {"the selection", [&] { view.display(linesOf(40, "ITEM 3 ^CHANGED", 3), 2); }, 2},
        {"scrolled one line", [&] { view.display(linesOf(40, "ITEM 3 ^CHANGED", 3), 2, 1); }, 1},
        {"scrolled a whole view", [&] { view.display(linesOf(40), 2, 20); }, 10},
        // Lines that went only clear their place: none is drawn.
        {"the list grew shorter", [&] { view.display(linesOf(25), 2, 20); }, 0},
        {"the list grew longer", [&] { view.display(linesOf(40), 2, 20); }, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The counter restarts for each case. After the wait, two more event passes let late
        // repaints arrive, so the exact count that follows also catches lines drawn beyond the
        // expected ones.
        view.resetPaintedLines();
        c.act();
        ASSERT_TRUE(waitFor([&] { return view.paintedLines() >= c.lines; }));
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_EQ(view.paintedLines(), c.lines);
    }
}

// Whether a colour stands anywhere in a line's rectangle.
bool lineHasColour(const QImage& image, const QRect& rect, const QColor& colour) {
    // Scans every pixel and compares the colour exactly, so an anti-aliased or blended shade of
    // the colour does not count.
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            if (image.pixelColor(x, y) == colour) {
                return true;
            }
        }
    }
    return false;
}

TEST(ListingView, DrawsRunsInTheirMarkersInks) {
    ShownView shown(false, 4);
    ListingView& view = *shown.view;
    // Item 1 is selected, so item 0 is drawn plain and item 1 selected.
    view.display(linesOf(4), 1);
    QApplication::processEvents();
    const QImage image = view.grab().toImage();
    const QRect plain = view.itemRect(0);
    const QRect selected = view.itemRect(1);
    EXPECT_TRUE(lineHasColour(image, plain, Qt::red));
    EXPECT_TRUE(lineHasColour(image, plain, Qt::green));
    // A point just inside the right edge lies past the text, so it shows the line's background:
    // black when plain, (200, 0, 200) when selected.
    EXPECT_EQ(image.pixelColor(plain.right() - 1, plain.center().y()), QColor(Qt::black));
    // Selected: purple behind, the red run black, the plain runs black too.
    EXPECT_EQ(image.pixelColor(selected.right() - 1, selected.center().y()), QColor(200, 0, 200));
    EXPECT_FALSE(lineHasColour(image, selected, Qt::red));
    EXPECT_FALSE(lineHasColour(image, selected, Qt::green));
    EXPECT_TRUE(lineHasColour(image, selected, Qt::black));
    // Header lines keep the header colour whatever their markers.
    EXPECT_TRUE(lineHasColour(image, view.lineRect(0), Qt::green));
}

}  // namespace
}  // namespace vyl::qt
