// What every window and dialog must hold, whatever it shows: nothing cut by the window or its
// own geometry, and every control a screen reader can name apart from the others.
#pragma once

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QSet>
#include <QStringList>
#include <QWidget>

namespace vyl::test {

// The widgets that belong to this window itself: not those of a dialog or window parented to
// it, nor those of an editor sub-window inside it (each is a window of its own to the user).
inline QList<QWidget*> ownWidgets(QWidget* window) {
    QList<QWidget*> own;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->window() != window || !w->isVisibleTo(window)) {
            continue;
        }
        bool inSubWindow = false;
        for (QWidget* p = w; p != nullptr && p != window; p = p->parentWidget()) {
            if (qobject_cast<QMdiSubWindow*>(p) != nullptr && p != window) {
                inSubWindow = true;
                break;
            }
        }
        if (!inSubWindow) {
            own << w;
        }
    }
    return own;
}

inline QString describe(const QWidget* w) {
    QString text;
    if (auto* l = qobject_cast<const QLabel*>(w)) {
        text = l->text();
    } else if (auto* b = qobject_cast<const QAbstractButton*>(w)) {
        text = b->text();
    } else if (auto* g = qobject_cast<const QGroupBox*>(w)) {
        text = g->title();
    }
    return QString("%1 %2 \"%3\"")
        .arg(w->metaObject()->className(), w->objectName(), text.left(40));
}

inline QString sizeText(QSize s) {
    return QString("%1x%2").arg(s.width()).arg(s.height());
}

// Every label, button and field shown whole: each at least its size hint (a field its minimum
// size hint), inside its parent, and the window at least its layout's minimum size.
inline QStringList cutWidgets(QWidget* window) {
    QStringList cut;
    if (QLayout* layout = window->layout()) {
        const QSize need = layout->totalMinimumSize();
        if (window->width() < need.width() || window->height() < need.height()) {
            cut << QString("the window is %1, its layout needs %2")
                       .arg(sizeText(window->size()), sizeText(need));
        }
    }
    // A dialog is as tall as its content: the lowest control ends at the layout's margin, with
    // no empty strip below it.
    if (qobject_cast<QDialog*>(window) != nullptr && window->layout() != nullptr) {
        int lowest = 0;
        for (QWidget* w : ownWidgets(window)) {
            if (w->parentWidget() == window) {
                lowest = std::max(lowest, w->geometry().bottom() + 1);
            }
        }
        const int strip = window->height() - window->layout()->contentsMargins().bottom() - lowest;
        if (strip > 0) {
            cut << QString("an empty strip of %1 pixels below the last control").arg(strip);
        }
    }
    for (QWidget* w : ownWidgets(window)) {
        QSize need;
        if (auto* l = qobject_cast<QLabel*>(w)) {
            if (l->text().isEmpty() && l->pixmap().isNull()) {
                continue;
            }
            need = l->sizeHint();
            if (l->wordWrap()) {
                need = {0, l->heightForWidth(l->width())};
            }
        } else if (qobject_cast<QAbstractButton*>(w) != nullptr ||
                   qobject_cast<QGroupBox*>(w) != nullptr) {
            need = qobject_cast<QGroupBox*>(w) ? w->minimumSizeHint() : w->sizeHint();
        } else if (qobject_cast<QLineEdit*>(w) != nullptr ||
                   qobject_cast<QComboBox*>(w) != nullptr) {
            if (qobject_cast<QComboBox*>(w->parentWidget()) != nullptr) {
                continue;  // an editable list's own field
            }
            need = w->minimumSizeHint();
        } else {
            continue;
        }
        if (w->width() < need.width() || w->height() < need.height()) {
            cut << QString("%1 is %2, needs %3")
                       .arg(describe(w), sizeText(w->size()), sizeText(need));
        }
        QWidget* parent = w->parentWidget();
        if (parent != nullptr && !parent->rect().contains(w->geometry())) {
            cut << QString("%1 at %2,%3 %4 reaches outside its parent of %5")
                       .arg(describe(w))
                       .arg(w->x())
                       .arg(w->y())
                       .arg(sizeText(w->size()), sizeText(parent->size()));
        }
    }
    return cut;
}

inline QString plainName(QString name) {
    name.remove(QRegularExpression("&(?=[^&])"));
    name.replace("&&", "&");
    name = name.trimmed();
    if (name.endsWith(':')) {
        name.chop(1);
    }
    return name;
}

// The name a screen reader gives the control as its own: its accessible name, else a button's
// text (or tip), else the text of a label whose buddy it is. A frame's title is not the name
// of a control in it (it would name every control there alike), and a list's own "name" on
// this platform is its current entry, so neither counts.
inline QString accessibleNameOf(QWidget* w) {
    if (!w->accessibleName().isEmpty()) {
        return plainName(w->accessibleName());
    }
    if (qobject_cast<QAbstractButton*>(w) != nullptr) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
        return iface != nullptr ? plainName(iface->text(QAccessible::Name)) : QString();
    }
    for (QLabel* label : w->window()->findChildren<QLabel*>()) {
        if (label->buddy() == w) {
            return plainName(label->text());
        }
    }
    return {};
}

// Every control the keyboard can reach has a name of its own in its window.
inline QStringList unnamedControls(QWidget* window) {
    QStringList problems;
    QMap<QString, QString> seen;
    for (QWidget* w : ownWidgets(window)) {
        if (!(w->focusPolicy() & Qt::TabFocus) || w->focusProxy() != nullptr) {
            continue;
        }
        if (qobject_cast<QComboBox*>(w->parentWidget()) != nullptr) {
            continue;  // an editable list's own field
        }
        const QString name = accessibleNameOf(w);
        if (name.isEmpty()) {
            problems << QString("%1 has no name").arg(describe(w));
            continue;
        }
        const QString key = name.toLower();
        if (seen.contains(key)) {
            problems << QString("%1 and %2 are both \"%3\"").arg(seen[key], describe(w), name);
        } else {
            seen[key] = describe(w);
        }
    }
    return problems;
}

}  // namespace vyl::test
