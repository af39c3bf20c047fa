#pragma once
// Named shared memory mapped once per process: a process-wide list of the
// blocks already mapped, with a reference count each, guarded by a lock
// that is held through an interface reference.

#include "platform/rtl/Interfaces.h"
#include "platform/win/WinTypes.h"
#include "support/Base.h"

namespace support {

QM_EXCEPTION(ESharedMemError, ESupError)

inline constexpr const char16_t* SInvalidMMFName = u"Invalid MMF name \"%s\"";
inline constexpr const char16_t* SMMFCannotBeCreatedEmpty = u"The MMF named \"%s\" cannot be created empty";

// The list's lock, entered for as long as the answer is held; nil (and
// nothing entered) once the unit has finished.
Ref<IInterface> GetMMFHandleListLock();

// Maps the block of `name` into p: ERROR_SUCCESS (0) for a block made now,
// ERROR_ALREADY_EXISTS (183) for one that existed. A block this process has
// mapped already is handed out again, counted, when the name is exactly the
// same and `size` lies within it; a larger size fails as a view beyond a
// mapping does. A new block needs a size: ESharedMemError "The MMF named
// "<name>" cannot be created empty". System failures raise EOSError.
uint32_t OpenSharedMemory(void*& p, const String& name, uint32_t size, uint32_t desiredAccess);
// Drops one reference of the block at p and unmaps it with the last; p
// becomes nil. False (p untouched) when p is no block of the list; true for
// nil.
bool CloseSharedMemory(void*& p);
bool UnmapSharedMemory(void*& p);

// Fills size bytes with 0; nothing for a size of 0 or less.
void ZeroMemoryBlock(void* buffer, NativeInt size);
// Frees a loaded library and clears the handle.
void ReleaseLibraryHandle(HMODULE& module);

// The unit's end: no list lock is made after it.
void FinalizeSysUtils();

}  // namespace support
