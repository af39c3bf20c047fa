/*
 * Walks class references along their parent links, makes and frees objects through them, and
 * supplies the default copying and naming of TPersistent.
 */
#include "platform/rtl/Objects.h"

#include "platform/rtl/Exceptions.h"

TClass TObject::StaticClass() {
  // The null parent ends the walk in ClassInheritsFrom.
  static const TClassInfo info{u"TObject", nullptr, &qm_detail::Factory<TObject>, nullptr,
                               &qm_detail::OwnInterfaces<TObject>};
  return &info;
}

bool TObject::ClassInheritsFrom(TClass cls, TClass ancestor) {
  // Starts at cls itself, so a class inherits from itself; a null on either side gives false.
  for (; cls; cls = cls->Parent)
    if (cls == ancestor) return true;
  return false;
}

void FreeObject(TObject* obj) {
  if (!obj) return;
  // Must precede delete: once destructors run, virtual calls no longer reach the derived
  // overrides.
  obj->BeforeDestruction();
  delete obj;
}

TObject* CreateInstance(TClass cls, TComponent* owner) {
  if (!cls || !cls->Factory) return nullptr;
  return cls->Factory(owner);
}

void RaiseInvalidCast(const TObject*, TClass) { throw EInvalidCast(u"Invalid class typecast"); }

namespace {
[[noreturn]] void AssignError(const TPersistent* source, const TPersistent* dest) {
  String src = source ? source->ClassName() : String(u"nil");
  throw EConvertError(u"Cannot assign a " + src + u" to a " + dest->ClassName());
}
}  // namespace

void TPersistent::Assign(TPersistent* source) {
  if (!source) AssignError(nullptr, this);
  source->AssignTo(this);
}

// Reached from Assign with the roles swapped: here this is the source.
void TPersistent::AssignTo(TPersistent* dest) { AssignError(this, dest); }

String TPersistent::GetNamePath() {
  String path = ClassName();
  if (TPersistent* owner = GetOwner()) {
    // Recurses up the owners: owner path "TA" and class "TB" give "TA.TB".
    String ownerPath = owner->GetNamePath();
    if (!ownerPath.empty()) path = ownerPath + u"." + path;
  }
  return path;
}
void TPersistent::DefineProperties(TFiler*) {}
TPersistent* TPersistent::GetOwner() { return nullptr; }

QM_CLASS_IMPL(TPersistent)
