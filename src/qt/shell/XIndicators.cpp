// Kept apart from the Qt event code: the X headers define names such as KeyPress.
#include <QGuiApplication>

#include <X11/XKBlib.h>

#include "shell/KeyIndicators.h"

namespace vyl::qt {

std::optional<bool> XServerIndicator(const char* name) {
    const auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    Display* display = x11 != nullptr ? x11->display() : nullptr;
    if (display == nullptr) {
        return std::nullopt;
    }
    const Atom atom = XInternAtom(display, name, True);
    Bool on = False;
    if (atom == None || !XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr)) {
        return std::nullopt;
    }
    return on == True;
}

}  // namespace vyl::qt
