// The menu bar's overflow arrow, drawn rather than read from a file.
#include "TableStyle.h"

#include <QPainter>
#include <QPixmap>

int TTableStyle::styleHint(StyleHint Hint, const QStyleOption* Option, const QWidget* Widget,
                           QStyleHintReturn* Return) const {
    if (Hint == SH_MenuBar_AltKeyNavigation) {
        return 1;
    }
    return QProxyStyle::styleHint(Hint, Option, Widget, Return);
}

QIcon TTableStyle::standardIcon(StandardPixmap Which, const QStyleOption* Option,
                                const QWidget* Widget) const {
    // Only the two extension arrows are drawn here; every other icon is the base style's.
    if (Which != SP_ToolBarHorizontalExtensionButton &&
        Which != SP_ToolBarVerticalExtensionButton) {
        return QProxyStyle::standardIcon(Which, Option, Widget);
    }
    QPixmap Arrow(16, 16);
    Arrow.fill(Qt::transparent);
    QPainter P(&Arrow);
    P.setRenderHint(QPainter::Antialiasing);
    P.setPen(QPen(Qt::black, 1.5));
    // The turn maps (x, y) to (16 - y, x): the tip stays at (8, 8) while the ends (4, 4) and (4,
    // 12) go to (12, 4) and (4, 4), so the chevron points down and stays inside the 16-pixel
    // square.
    if (Which == SP_ToolBarVerticalExtensionButton) {
        P.translate(16, 0);
        P.rotate(90);
    }
    for (int x : {4, 9}) { // a double chevron, pointing on
        P.drawPolyline(QPolygonF({QPointF(x, 4), QPointF(x + 4, 8), QPointF(x, 12)}));
    }
    return QIcon(Arrow);
}
