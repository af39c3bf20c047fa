#pragma once
// The event types that every library shares. An event is a public member
// OnFoo of one of these types; where handlers must be compared or removed
// by identity, the comparable delegates of Delegates.h are used instead.

#include <functional>

#include "platform/rtl/Forward.h"

using TNotifyEvent = std::function<void(TObject* Sender)>;
