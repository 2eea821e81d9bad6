// Window tests: the table's news handed to the test instead of assistive technology.
#pragma once

#include "TableAccessible.h"

#include <QAccessible>

// While it lives, assistive technology listens, and whatever the table tells it goes to Deliver.
class TListening {
public:
    explicit TListening(void (*Deliver)(QAccessibleEvent*)) {
        TTableAnnouncer::Listening = [] { return true; };
        TTableAnnouncer::Deliver = Deliver;
    }
    ~TListening() {
        TTableAnnouncer::Listening = &QAccessible::isActive;
        TTableAnnouncer::Deliver = &QAccessible::updateAccessibility;
    }
    TListening(const TListening&) = delete;
    TListening& operator=(const TListening&) = delete;
};
