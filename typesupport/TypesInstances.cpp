// The library's type arguments, instantiated once: their entry points, and
// the typed classes of the value types they are stored as.
#include "typesupport/Types.h"

namespace typesupport {

#define QM_TYPESUPPORT_INSTANCE(A) template class TTypeEntry<A>;
QM_TYPESUPPORT_ARGUMENTS(QM_TYPESUPPORT_INSTANCE)
#undef QM_TYPESUPPORT_INSTANCE

// The value types those arguments are stored as, each once.
#define QM_TYPESUPPORT_CLASSES(S)      \
  template class TBlockType<S>;        \
  template class TArrayType<S>;        \
  template class TRecordType<S>;       \
  template class TComparerWrapperType<S>;
QM_TYPESUPPORT_CLASSES(Byte)
QM_TYPESUPPORT_CLASSES(ShortInt)
QM_TYPESUPPORT_CLASSES(Word)
QM_TYPESUPPORT_CLASSES(SmallInt)
QM_TYPESUPPORT_CLASSES(Cardinal)
QM_TYPESUPPORT_CLASSES(Integer)
QM_TYPESUPPORT_CLASSES(Int64)
QM_TYPESUPPORT_CLASSES(UInt64)
QM_TYPESUPPORT_CLASSES(Pointer)
QM_TYPESUPPORT_CLASSES(AnsiChar)
QM_TYPESUPPORT_CLASSES(Char)
QM_TYPESUPPORT_CLASSES(Single)
QM_TYPESUPPORT_CLASSES(Double)
QM_TYPESUPPORT_CLASSES(Currency)
QM_TYPESUPPORT_CLASSES(Extended)
QM_TYPESUPPORT_CLASSES(Comp)
QM_TYPESUPPORT_CLASSES(ShortString)
QM_TYPESUPPORT_CLASSES(AnsiString)
QM_TYPESUPPORT_CLASSES(String)
QM_TYPESUPPORT_CLASSES(Ref<IInterface>)
QM_TYPESUPPORT_CLASSES(TClass)
QM_TYPESUPPORT_CLASSES(Variant)
QM_TYPESUPPORT_CLASSES(TMethod)
QM_TYPESUPPORT_CLASSES(T3BytesRec)
QM_TYPESUPPORT_CLASSES(TBoundArray)
QM_TYPESUPPORT_CLASSES(TObject*)
#undef QM_TYPESUPPORT_CLASSES

}  // namespace typesupport
