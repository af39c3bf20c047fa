#pragma once
// Class groups: the streaming system's sets of classes that belong
// together (the controls of a form, the components of a non-visual
// module). Groups are recorded and answered here; FindClass and GetClass
// search every registered class whatever the active group, since only one
// kind of form is ever streamed.

#include "platform/rtl/Objects.h"

// Starts a group of cls and its descendants; the first group started is
// the active one.
void StartClassGroup(TClass cls);
// cls and its descendants belong to the group that holds groupClass;
// nothing when no group holds it.
void GroupDescendentsWith(TClass cls, TClass groupClass);
// Makes the group that holds cls the active one and answers the first
// member of the group that was active before (nil when none was); nil and
// nothing changed when no group holds cls.
TClass ActivateClassGroup(TClass cls);
// The first member of the group cls belongs to (through itself or its
// nearest grouped ancestor), nil when none.
TClass ClassGroupOf(TClass cls);
