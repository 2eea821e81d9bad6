// News a screen reader speaks at once. Qt's releases differ here, and this is the one place that
// knows how: Qt 6.8 has announcements, made from the focused place, since Orca drops a second
// event of a kind within a tenth of a second unless it comes from the focus; before it, news is a
// notification shown in the status bar, which Orca speaks as it appears, without naming its role.
#pragma once

#include <QAccessible>
#include <QPointer>
#include <QtGlobal>

#include <memory>

class QMessageBox;
class QString;
class QWidget;

// A box named as a screen reader should say it: its caption and its text without the signs a
// reader spells out; what it shows stays as written.
void NameForSpeech(QMessageBox& Box);

class TNewsChannel {
public:
    TNewsChannel(QWidget& StatusBar, QWidget& Surface);
    ~TNewsChannel();
    TNewsChannel(const TNewsChannel&) = delete;
    TNewsChannel& operator=(const TNewsChannel&) = delete;

    // The event that has Text spoken now; Focused is the child of Surface that has the focus, or
    // -1.
    std::unique_ptr<QAccessibleEvent> News(const QString& Text, int Focused);
    // What a screen reader speaks for an event made by News; empty for any other event.
    static QString Heard(QAccessibleEvent* Event);

    // From Qt 6.8 a name change carries the new name, and Orca then reads the focused object
    // again in full: the focused place's own changes are left to the news.
    static constexpr bool FocusNameChangesReadAgain = QT_VERSION >= QT_VERSION_CHECK(6, 8, 0);

private:
    QPointer<QWidget> Bar;
    QPointer<QWidget> Surface;
    QAccessible::Id Notification = 0;
};
