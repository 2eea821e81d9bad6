// The table as a screen reader sees it: one child for each of the 19 places, named in Russian.
#pragma once

#include "Cursor.h"

#include <QAccessibleWidget>

#include <array>
#include <string>

class TForm1;
class TTableSurface;

class TTableAccessible final : public QAccessibleWidget {
public:
    explicit TTableAccessible(TTableSurface* Surface);
    ~TTableAccessible() override;

    int childCount() const override;
    QAccessibleInterface* child(int Index) const override;
    int indexOfChild(const QAccessibleInterface* Child) const override;
    QAccessibleInterface* childAt(int X, int Y) const override;
    QAccessibleInterface* focusChild() const override;
    QString text(QAccessible::Text Kind) const override;

    TForm1& Form() const;

    // Installs the factory that gives every table surface this interface.
    static void Install();

private:
    mutable std::array<QAccessible::Id, mirkaz::PlaceCount> Ids{};
};

// Tells assistive technology what changed since the last call: place names, the picked card and
// where the keyboard cursor is. Does nothing while no assistive technology listens.
class TTableAnnouncer {
public:
    void Announce(TForm1& Form, bool CursorMoved);

    // Whether anyone listens, and where the events go: Qt's accessibility by default; a test
    // puts a recorder here.
    static inline bool (*Listening)() = &QAccessible::isActive;
    static inline void (*Deliver)(QAccessibleEvent*) = &QAccessible::updateAccessibility;

private:
    std::array<std::string, mirkaz::PlaceCount> Names;
    std::string Pick;
    bool Primed = false;
};
