// Accessible places of the table, and the events that keep a screen reader up to date.
#include "TableAccessible.h"

#include "Cursor.h"
#include "Describe.h"
#include "QtText.h"
#include "Texts.h"

#include <QAccessibleActionInterface>
#include <QWidget>

using namespace mirkaz;

namespace {

// One place of the table; it has no object of its own and lives as long as the table's interface.
class TPlaceAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    TPlaceAccessible(TTableAccessible& TableIface, int PlaceNo)
        : Table(TableIface), Place(PlaceNo) {}

    // A place holds only a reference to its table, so it counts as valid just as long as the
    // table's widget exists.
    bool isValid() const override { return Table.isValid(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return Table.window(); }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return &Table; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::Button; }
    void setText(QAccessible::Text, const QString&) override {}

    // The name is built from the game at each request, so no stored text can go stale; every other
    // kind of text is empty.
    QString text(QAccessible::Text Kind) const override {
        switch (Kind) {
        case QAccessible::Name:
            return QString::fromStdString(AccessibleName(Table.View(), Place));
        default:
            return {};
        }
    }

    // PlaceCorner counts from the surface's own corner, while assistive technology asks for screen
    // coordinates, so the corner is mapped; childAt maps the other way.
    QRect rect() const override {
        const auto* Surface = static_cast<const QWidget*>(Table.object());
        const TPoint Corner = PlaceCorner(Place);
        return {Surface->mapToGlobal(QPoint(Corner.X, Corner.Y)), QSize(CardWidth, CardHeight)};
    }

    QAccessible::State state() const override {
        QAccessible::State S;
        S.focusable = true;
        const auto* Surface = static_cast<const QWidget*>(Table.object());
        S.focused = Surface->hasFocus() && Table.View().CursorPlace() == Place;
        return S;
    }

    // The cast comes before the conversion to void*: the action interface is the second base, and
    // its address need not be that of the whole object.
    void* interface_cast(QAccessible::InterfaceType Type) override {
        return Type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    // A press is a left click at the place's centre, as the mouse makes it. It runs from the
    // event loop, so that a box it may open never holds up the assistive technology that asked.
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& Action) override {
        if (Action == pressAction()) {
            // The table's widget is the context, so a press still queued when the widget goes is
            // dropped. The lambda takes the view and the number, not this, and so does not need
            // the place's interface to be alive when it runs.
            QMetaObject::invokeMethod(
                Table.object(), [&View = Table.View(), P = Place] { View.PressPlace(P); },
                Qt::QueuedConnection);
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    TTableAccessible& Table;
    int Place;
};

QAccessibleInterface* Factory(const QString&, QObject* Object) {
    // A cast across from QObject to an unrelated base, decided at run time. For an object that is
    // no table the factory returns null, and Qt looks elsewhere for its interface.
    auto* View = dynamic_cast<TTableView*>(Object);
    if (View != nullptr && Object->isWidgetType()) {
        return new TTableAccessible(static_cast<QWidget*>(Object), *View);
    }
    return nullptr;
}

} // namespace

TTableAccessible::TTableAccessible(QWidget* Surface, TTableView& View)
    : QAccessibleWidget(Surface, QAccessible::Pane, ToQString(Texts::TableName)), TableView(View) {}

TTableAccessible::~TTableAccessible() {
    // The places have no QObject whose end would clear them from Qt's registry, so they are
    // removed here, while the table they refer to still exists. An Id of 0 marks a place never
    // asked for.
    for (QAccessible::Id Id : Ids) {
        if (Id != 0) {
            QAccessible::deleteAccessibleInterface(Id);
        }
    }
}

int TTableAccessible::childCount() const {
    return PlaceCount;
}

QAccessibleInterface* TTableAccessible::child(int Index) const {
    if (Index < 0 || Index >= PlaceCount) {
        return nullptr;
    }
    // Places are made on first request and then kept: the same index gives the same interface each
    // time, which the pointer comparison in indexOfChild relies on.
    QAccessible::Id& Id = Ids[static_cast<std::size_t>(Index)];
    if (Id == 0) {
        Id = QAccessible::registerAccessibleInterface(
            new TPlaceAccessible(const_cast<TTableAccessible&>(*this), Index));
    }
    return QAccessible::accessibleInterface(Id);
}

int TTableAccessible::indexOfChild(const QAccessibleInterface* Child) const {
    for (int i = 0; i < PlaceCount; ++i) {
        const QAccessible::Id Id = Ids[static_cast<std::size_t>(i)];
        // A place not made yet cannot be the one asked about, so it is passed over and not
        // created.
        if (Id != 0 && QAccessible::accessibleInterface(Id) == Child) {
            return i;
        }
    }
    return -1;
}

QAccessibleInterface* TTableAccessible::childAt(int X, int Y) const {
    const QPoint At = static_cast<const QWidget*>(object())->mapFromGlobal(QPoint(X, Y));
    for (int i = 0; i < PlaceCount; ++i) {
        const TPoint C = PlaceCorner(i);
        if (QRect(C.X, C.Y, CardWidth, CardHeight).contains(At)) {
            return child(i);
        }
    }
    return nullptr;
}

// Until the table has told the place the keyboard came back to, the focus is the table's own: Qt's
// UI Automation passes a table's focus on to its focused child, which would raise the place before
// the news held for that moment, and once more when the table tells it.
QAccessibleInterface* TTableAccessible::focusChild() const {
    return static_cast<const QWidget*>(object())->hasFocus() && !TableView.FocusReturning()
               ? child(TableView.CursorPlace())
               : nullptr;
}

QString TTableAccessible::text(QAccessible::Text Kind) const {
    if (Kind == QAccessible::Name) {
        return ToQString(Texts::TableName);
    }
    return QAccessibleWidget::text(Kind);
}

void TTableAccessible::Install() {
    // The static's initialiser runs once, so further calls add no second factory; the comma only
    // gives it a value.
    static const bool Installed = (QAccessible::installFactory(Factory), true);
    Q_UNUSED(Installed);
}

std::string AccessibleName(const TTableView& View, int Place) {
    // The two parts are joined with nothing between them, so a separator has to come with the
    // prefix.
    std::string Name(View.NamePrefix(Place));
    return Name += DescribePlace(View.ViewedGame(), Place);
}

void TTableAnnouncer::Announce(QWidget& Surface, const TTableView& View, bool CursorMoved) {
    if (!Listening()) {
        // Names go stale while nobody listens. The first call after listening resumes only records
        // them, instead of sending a burst of old changes.
        Primed = false;
        return;
    }
    const int Focused = Surface.hasFocus() ? View.CursorPlace() : -1;
    for (int i = 0; i < PlaceCount; ++i) {
        std::string Name = AccessibleName(View, i);
        std::string& Known = Names[static_cast<std::size_t>(i)];
        // With the cursor staying on place 4, a new name for 4 sends no event where this constant
        // is true, but one for 5 still does.
        const bool ReadAgain =
            TNewsChannel::FocusNameChangesReadAgain && i == Focused && !CursorMoved;
        if (Primed && Name != Known && !ReadAgain) {
            QAccessibleEvent Event(&Surface, QAccessible::NameChanged);
            Event.setChild(i);
            Deliver(&Event);
        }
        // Stored even when no event went out, or the skipped change would be sent late, by a later
        // call.
        Known = std::move(Name);
    }
    // The focus goes last, after the changed names have been sent.
    if (CursorMoved) {
        Focus(Surface, View);
    }
    Primed = true;
}

void TTableAnnouncer::Focus(QWidget& Surface, const TTableView& View) {
    if (Listening() && Surface.hasFocus()) {
        QAccessibleEvent Event(&Surface, QAccessible::Focus);
        Event.setChild(View.CursorPlace());
        Deliver(&Event);
    }
}

void TTableAnnouncer::Say(QWidget& Surface, const TTableView& View, QWidget& StatusBar,
                          std::string_view Text) {
    if (!Listening() || Text.empty()) {
        return;
    }
    // Made at the first news and kept, so the widgets of that first call serve all later ones.
    if (!News) {
        News = std::make_unique<TNewsChannel>(StatusBar, Surface);
    }
    // The temporary pointer owns the event until the whole statement ends, so the event outlives
    // its delivery.
    Deliver(News->News(ToQString(Text), Surface.hasFocus() ? View.CursorPlace() : -1).get());
}
