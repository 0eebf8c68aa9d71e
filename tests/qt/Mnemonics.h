// The mnemonic letters that more than one label, button or frame of a window uses.
#pragma once

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QRegularExpression>
#include <QStringList>

namespace vyl::test {

// Each text counts only its first mnemonic, and the letter is folded to lower case. So "&Open" and
// "Cl&ose" both count "o", and "o" is reported as shared.
inline QStringList sharedMnemonics(QWidget* window) {
    QStringList texts;
    for (auto* l : window->findChildren<QLabel*>()) {
        texts << l->text();
    }
    for (auto* b : window->findChildren<QAbstractButton*>()) {
        texts << b->text();
    }
    for (auto* g : window->findChildren<QGroupBox*>()) {
        texts << g->title();
    }
    QMap<QChar, int> uses;
    // The pattern needs a character after the ampersand that is not another ampersand, so a
    // doubled "&&" does not match at its first ampersand.
    static const QRegularExpression mnemonic("&[^&]");
    for (const QString& t : texts) {
        const auto at = t.indexOf(mnemonic);
        if (at >= 0) {
            ++uses[t.at(at + 1).toLower()];
        }
    }
    QStringList shared;
    // QMap keeps its keys in order, so the letters come back sorted, each once.
    for (auto it = uses.cbegin(); it != uses.cend(); ++it) {
        if (it.value() > 1) {
            shared << it.key();
        }
    }
    return shared;
}

}  // namespace vyl::test
