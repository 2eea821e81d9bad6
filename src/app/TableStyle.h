// The platform's style, less one start-up cost, with the menu bar reachable by Alt.
#pragma once

#include <QProxyStyle>

// Qt's own style reads the menu bar's overflow arrow from an image file when the menu bar is
// built, which loads every image decoder plug-in before the first frame. The bar never overflows
// at the game's width; should it, this arrow is drawn instead, with no decoder at all.
class TTableStyle final : public QProxyStyle {
public:
    // Alt alone opens the menu bar for the keyboard, whatever the platform's habit.
    int styleHint(StyleHint Hint, const QStyleOption* Option = nullptr,
                  const QWidget* Widget = nullptr,
                  QStyleHintReturn* Return = nullptr) const override;
    QIcon standardIcon(StandardPixmap Which, const QStyleOption* Option = nullptr,
                       const QWidget* Widget = nullptr) const override;
};
