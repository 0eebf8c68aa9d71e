/*
 * Draws every icon at run time with QPainter. Directory and group commands get tiles lettered or
 * numbered from their offset to the first id. A switch picks standard style icons, theme icons
 * with drawn arrows as fallback, or captioned tiles for the rest, and unknown ids get a grey "?".
 * paintTile is shared by the 32-pixel pixmap tiles and by applicationIconImage, which scales the
 * same 32-unit drawing to any size.
 */
#include "shell/Icons.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>

#include "shell/Commands.h"

namespace vyl::qt {

namespace {

// A rounded tile with a short caption, coloured by command group, drawn on a 32-unit square.
void paintTile(QPainter& p, const QString& text, const QColor& colour) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(colour);
    p.setPen(colour.darker(140));
    // The 1.5 inset keeps the outline and its antialiasing inside the 32-unit square.
    p.drawRoundedRect(QRectF(1.5, 1.5, 29, 29), 5, 5);
    QFont f = p.font();
    f.setBold(true);
    // Longer captions get smaller type: three or more characters 11 px, two 14 px, one 18 px.
    f.setPixelSize(text.size() > 2 ? 11 : text.size() > 1 ? 14 : 18);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, text);
}

QIcon tile(const QString& text, const QColor& colour) {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    paintTile(p, text, colour);
    return QIcon(pm);
}

// A curved arrow pointing back (undo) or, mirrored, forward (redo), for themes without
// their own.
QIcon stepArrow(bool forward) {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    if (forward) {
        // Translating by the width and then flipping x mirrors the drawing about its vertical
        // centre, so x maps to 32 - x.
        p.translate(32, 0);
        p.scale(-1, 1);
    }
    const QColor colour(0x37, 0x47, 0x4f);
    QPainterPath arc;
    arc.moveTo(9, 14);
    arc.cubicTo(14, 6, 28, 8, 27, 19);
    arc.cubicTo(26, 25, 21, 27, 16, 27);
    p.setPen(QPen(colour, 3.5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(arc);
    QPainterPath head;
    head.moveTo(3, 17);
    head.lineTo(7, 5);
    head.lineTo(15, 15);
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(head);
    return QIcon(pm);
}

const QString kAppCaption = "VYL";
const QColor kAppColour(0xb7, 0x1c, 0x1c);

}  // namespace

QIcon commandIcon(int id) {
    QStyle* style = QApplication::style();
    if (id >= cmd::DirectoryA && id < cmd::DirectoryA + 6) {
        // DirectoryA + 2, for example, gives 'A' + 2, a tile reading "C".
        return tile(QChar('A' + (id - cmd::DirectoryA)), QColor(0x2e, 0x7d, 0x32));
    }
    if (id >= cmd::Group1 && id < cmd::Group1 + 8) {
        // Groups are numbered from 1, so Group1 + 7 shows "8".
        return tile(QString::number(id - cmd::Group1 + 1), QColor(0x15, 0x65, 0xc0));
    }
    switch (id) {
        case cmd::Open:
            return style->standardIcon(QStyle::SP_DialogOpenButton);
        case cmd::Save:
            return style->standardIcon(QStyle::SP_DialogSaveButton);
        case cmd::SaveAs:
            return tile("AS", QColor(0x45, 0x5a, 0x64));
        case cmd::HardwareButton:
            return tile("HW", QColor(0x6d, 0x4c, 0x41));
        case cmd::General:
            return tile("G", QColor(0x6a, 0x1b, 0x9a));
        case cmd::Points:
            return tile("PT", QColor(0xc6, 0x28, 0x28));
        case cmd::Program:
            return tile("VYL", QColor(0xef, 0x6c, 0x00));
        case cmd::Undo:
            return QIcon::fromTheme("edit-undo", stepArrow(false));
        case cmd::Redo:
            return QIcon::fromTheme("edit-redo", stepArrow(true));
        default:
            return tile("?", Qt::gray);
    }
}

QIcon applicationIcon() {
    return tile(kAppCaption, kAppColour);
}

QImage applicationIconImage(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    // Scaling by size / 32 lets the 32-unit tile fill an image of any size; at 64, each unit is
    // two pixels.
    p.scale(size / 32.0, size / 32.0);
    paintTile(p, kAppCaption, kAppColour);
    return image;
}

}  // namespace vyl::qt
