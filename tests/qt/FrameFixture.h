// The main frame over in-memory files, for the Qt tests that need the whole program; and the
// helpers for tests that answer the real modal boxes.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiSubWindow>
#include <QTimer>
#include <functional>
#include <memory>
#include <type_traits>

#include "Fakes.h"
#include "WaitFor.h"
#include "database/CreateData.h"
#include "platform/QtPrompter.h"
#include "shell/BaseWindow.h"
#include "shell/MainFrame.h"

namespace vyl::test {

// Prompter is test::ScriptedPrompter, or qt::QtPrompter for tests of the real boxes.
template <class Prompter>
struct FrameFixture : testing::Test {
    Workspace ws;
    Prompter prompter;
    ScriptedChooser chooser;
    MemoryFileStore files;
    ManualClock clock;
    std::unique_ptr<qt::MainFrame> frame;

    // Lays out VYL.cfg and a new VYL.dat (unless withFiles is false) and shows the frame on
    // them, at the given size when there is one.
    void openFrame(bool withFiles = true, QSize size = {}) {
        if (withFiles) {
            files.files["VYL.cfg"] = std::vector<std::uint8_t>(16, 0);
            ConfigImage image;
            CreateData create(image);
            files.files["VYL.dat"].assign(image.fileBytes().begin(), image.fileBytes().end());
        }
        frame = std::make_unique<qt::MainFrame>(
            qt::FrameServices{ws, prompter, chooser, files, clock, 0});
        if constexpr (std::is_same_v<Prompter, qt::QtPrompter>) {
            prompter.setOwner(frame.get());
        }
        if (size.isValid()) {
            frame->resize(size);
        }
        frame->show();
    }

    ~FrameFixture() override {
        // Whatever a failed test left open must not block the next.
        while (QWidget* modal = QApplication::activeModalWidget()) {
            modal->close();
        }
        ws.MarkSaved();
    }

    bool enabled(int id) const { return frame->commandAction(id)->isEnabled(); }
    QList<QMdiSubWindow*> windows() const { return frame->baseWindow()->subWindowList(); }
};

// Runs `answer` on the next modal widget of type T once it is up; button mnemonics click after
// a short animation, so a box can come a little later than the key that raised it.
template <class T>
void onNextModal(std::function<void(T*)> answer) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, answer] {
        if (auto* box = qobject_cast<T*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            answer(box);
        }
    });
    poll->start(10);
}

inline bool activate(QWidget* w) {
    QApplication::setActiveWindow(w);
    return waitFor([w] { return QApplication::activeWindow() == w; });
}

}  // namespace vyl::test
