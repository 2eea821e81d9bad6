// The table as a screen reader sees it: one child for each of the 19 places, named in Russian.
#pragma once

#include "Cursor.h"
#include "Game.h"
#include "Speech.h"

#include <QAccessibleWidget>

#include <array>
#include <memory>
#include <string>
#include <string_view>

class QWidget;

// All the accessible table knows of the window around it: the game it reads, where the keyboard
// is, a press on a place, the words said before a place's name (a hint's, usually none), and
// whether the keyboard has just come back to the table with its place not yet told. The table's
// widget implements it, so that this layer never sees the main window.
class TTableView {
public:
    virtual const mirkaz::TGame& ViewedGame() const = 0;
    virtual int CursorPlace() const = 0;
    virtual void PressPlace(int Place) = 0;
    virtual std::string_view NamePrefix(int Place) const = 0;
    virtual bool FocusReturning() const = 0;

protected:
    TTableView() = default;
    TTableView(const TTableView&) = default;
    TTableView& operator=(const TTableView&) = default;
    ~TTableView() = default;
};

class TTableAccessible final : public QAccessibleWidget {
public:
    TTableAccessible(QWidget* Surface, TTableView& TableView);
    ~TTableAccessible() override;

    int childCount() const override;
    QAccessibleInterface* child(int Index) const override;
    int indexOfChild(const QAccessibleInterface* Child) const override;
    QAccessibleInterface* childAt(int X, int Y) const override;
    QAccessibleInterface* focusChild() const override;
    QString text(QAccessible::Text Kind) const override;

    TTableView& View() const { return TableView; }

    // Installs the factory that gives every widget implementing TTableView this interface.
    static void Install();

private:
    TTableView& TableView;
    mutable std::array<QAccessible::Id, mirkaz::PlaceCount> Ids{};
};

// What a screen reader calls a place: the view's prefix, then the place in words.
std::string AccessibleName(const TTableView& View, int Place);

// Tells assistive technology what changed since the last call: place names and where the
// keyboard cursor is; and speaks the news of each action. Does nothing while no assistive
// technology listens.
class TTableAnnouncer {
public:
    void Announce(QWidget& Surface, const TTableView& View, bool CursorMoved);
    // The cursor's place has the focus, told again even if it had it before.
    void Focus(QWidget& Surface, const TTableView& View);
    // Text is spoken at once.
    void Say(QWidget& Surface, const TTableView& View, QWidget& StatusBar, std::string_view Text);

    // Whether anyone listens, and where the events go: Qt's accessibility by default; a test
    // puts a recorder here.
    static inline bool (*Listening)() = &QAccessible::isActive;
    static inline void (*Deliver)(QAccessibleEvent*) = &QAccessible::updateAccessibility;

private:
    std::array<std::string, mirkaz::PlaceCount> Names;
    bool Primed = false;
    std::unique_ptr<TNewsChannel> News;
};
