// News for a screen reader: an announcement on Qt 6.8 and later, a status bar notification before.
#include "Speech.h"

#include "Outcome.h"
#include "QtText.h"

#include <QAccessibleInterface>
#include <QLabel>
#include <QMessageBox>
#include <QWidget>
#include <QWindow>

namespace {

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
// A notification in the status bar, never drawn: it exists only to be spoken.
class TNotification final : public QAccessibleInterface {
public:
    // Holds a reference to the channel's own QPointer, not a copy. The channel deletes this
    // interface in its destructor body, before its members go, so the reference stays good for as
    // long as the interface lives.
    explicit TNotification(QPointer<QWidget>& StatusBar) : Bar(StatusBar) {}

    QString Text;

    // The QPointer turns null when the status bar is destroyed, and from then on the interface
    // reports itself invalid and gives neither window nor parent.
    bool isValid() const override { return !Bar.isNull(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return Bar ? Bar->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return Bar ? QAccessible::queryAccessibleInterface(Bar.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text Kind) const override {
        return Kind == QAccessible::Name ? Text : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override { return {}; }

private:
    QPointer<QWidget>& Bar;
};
#endif

} // namespace

TNewsChannel::TNewsChannel(QWidget& StatusBar, QWidget& TableSurface)
    : Bar(&StatusBar), Surface(&TableSurface) {}

TNewsChannel::~TNewsChannel() {
    // An Id of 0 means no notification was ever registered, which is always so from Qt 6.8 on.
    // Deleting here, in the body, comes before Bar is destroyed, and the notification refers to
    // Bar.
    if (Notification != 0) {
        QAccessible::deleteAccessibleInterface(Notification);
    }
}

std::unique_ptr<QAccessibleEvent> TNewsChannel::News(const QString& Text, int Focused) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    auto Event = std::make_unique<QAccessibleAnnouncementEvent>(Surface.data(), Text);
    // With Focused at 0 or above the event comes from that child of the surface; -1 is the event's
    // own default and means the surface itself.
    Event->setChild(Focused);
    return Event;
#else
    Q_UNUSED(Focused);
    // One notification is registered at the first news and reused for all later ones; Qt's
    // registry owns it and the channel keeps only its Id.
    if (Notification == 0) {
        Notification = QAccessible::registerAccessibleInterface(new TNotification(Bar));
    }
    auto* Iface = static_cast<TNotification*>(QAccessible::accessibleInterface(Notification));
    // The event carries no text, only the interface, so the text must be in place before the event
    // is delivered: a reader asks for the name afterwards.
    Iface->Text = Text;
    return std::make_unique<QAccessibleEvent>(Iface, QAccessible::ObjectShow);
#endif
}

QString TNewsChannel::Heard(QAccessibleEvent* Event) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    if (Event->type() == QAccessible::Announcement) {
        return static_cast<QAccessibleAnnouncementEvent*>(Event)->message();
    }
#else
    QAccessibleInterface* Iface = Event->accessibleInterface();
    // Other objects send ObjectShow too, so the role is what tells a news event from them.
    if (Event->type() == QAccessible::ObjectShow && Iface != nullptr &&
        Iface->role() == QAccessible::Notification) {
        return Iface->text(QAccessible::Name);
    }
#endif
    return {};
}

void NameForSpeech(QMessageBox& Box) {
    const auto Said = [](const QString& Shown) {
        return ToQString(mirkaz::Spoken(Shown.toStdString()));
    };
    Box.setAccessibleName(Said(Box.windowTitle()));
    // The label that shows the text is the box's own, found by the name Qt gives it.
    if (auto* Label = Box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
        Label->setAccessibleName(Said(Box.text()));
    }
}
