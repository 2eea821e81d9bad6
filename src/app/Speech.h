// News a screen reader speaks at once. Qt's releases differ here, and this is the one place that
// knows how: Qt 6.8 has announcements; before it, news is a notification shown in the status
// bar, which Orca speaks as it appears, without naming its role.
#pragma once

#include <QAccessible>
#include <QPointer>
#include <QtGlobal>

#include <memory>

class QString;
class QWidget;

class TNewsChannel {
public:
    explicit TNewsChannel(QWidget& StatusBar);
    ~TNewsChannel();
    TNewsChannel(const TNewsChannel&) = delete;
    TNewsChannel& operator=(const TNewsChannel&) = delete;

    // The event that has Text spoken now.
    std::unique_ptr<QAccessibleEvent> News(const QString& Text);
    // What a screen reader speaks for an event made by News; empty for any other event.
    static QString Heard(QAccessibleEvent* Event);

    // From Qt 6.8 a name change carries the new name, and Orca then reads the focused object
    // again in full: the focused place's own changes are left to the news.
    static constexpr bool FocusNameChangesReadAgain = QT_VERSION >= QT_VERSION_CHECK(6, 8, 0);

private:
    QPointer<QWidget> Bar;
    QAccessible::Id Notification = 0;
};
