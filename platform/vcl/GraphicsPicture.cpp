// Pictures and the registry of picture file formats.

#include <functional>
#include <mutex>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Streaming.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/GraphicsInfo.h"
#include "platform/vcl/internal/Graphics.h"

namespace {

// Keeps a process-wide list that maps file extensions to graphic classes, and pictures that own
// one graphic of any such class. The list serves loading by extension, building dialog filters and
// finding a class by its streamed name, under one lock. A new graphic is created and filled before
// it replaces the old one, so a failed load or copy leaves the picture unchanged. In form files
// the graphic's class name precedes its data. The unit's start and end routines add and remove the
// bitmap and icon classes.
struct TFileFormat {
  String Extension;  // lower case, without the dot
  String Description;
  TClass GraphicClass;
};

// Newest first wins, as the last registration of an extension is meant to
// replace the ones before it.
std::vector<TFileFormat>& FileFormats() {
  static std::vector<TFileFormat> formats;
  return formats;
}
// Held around each use of the list. It is not recursive, so code holding it must not call another
// method that takes it.
std::mutex& FileFormatsLock() {
  static std::mutex lock;
  return lock;
}

// The caller owns the result. An instance that turns out not to be a graphic is freed before the
// throw.
TGraphic* NewGraphic(TClass cls) {
  TObject* obj = CreateInstance(cls);
  if (auto* g = dynamic_cast<TGraphic*>(obj)) return g;
  FreeObject(obj);
  throw EInvalidGraphic(SInvalidImage);
}

// A new graphic of the class given its picture by `fill`; nothing is left
// behind when that fails.
TGraphic* NewGraphic(TClass cls, const std::function<void(TGraphic*)>& fill) {
  TGraphic* graphic = NewGraphic(cls);
  try {
    fill(graphic);
  } catch (...) {
    FreeObject(graphic);
    throw;
  }
  return graphic;
}

}  // namespace

// Duplicates are kept, not overwritten: an earlier registration of the same extension stays in the
// list, hidden by the later one.
void TPicture::RegisterFileFormat(const String& extension, const String& description, TClass graphicClass) {
  std::lock_guard<std::mutex> guard(FileFormatsLock());
  FileFormats().push_back(TFileFormat{LowerCase(extension), description, graphicClass});
}

void TPicture::UnregisterGraphicClass(TClass graphicClass) {
  std::lock_guard<std::mutex> guard(FileFormatsLock());
  std::vector<TFileFormat>& formats = FileFormats();
  // Classes derived from the given one go too, with all their extensions.
  std::erase_if(formats, [&](const TFileFormat& f) { return TObject::ClassInheritsFrom(f.GraphicClass, graphicClass); });
}

TClass TPicture::FindGraphicClass(const String& extension) {
  String ext = LowerCase(extension);
  std::lock_guard<std::mutex> guard(FileFormatsLock());
  const std::vector<TFileFormat>& formats = FileFormats();
  for (auto it = formats.rbegin(); it != formats.rend(); ++it)
    if (it->Extension == ext) return it->GraphicClass;
  return nullptr;
}

// Builds the filter string of a file dialog, newest format first. With "bmp" described as B and
// then "ico" as I, the pairs are "I (*.ico)|*.ico|B (*.bmp)|*.bmp". As there are two, an entry for
// "*.ico;*.bmp" is put in front; a single format gets none.
String TPicture::GraphicFilter(TClass graphicClass) {
  std::lock_guard<std::mutex> guard(FileFormatsLock());
  String descriptions, filters;
  int count = 0;
  const std::vector<TFileFormat>& formats = FileFormats();
  for (auto it = formats.rbegin(); it != formats.rend(); ++it) {
    if (it->Extension.empty() || !TObject::ClassInheritsFrom(it->GraphicClass, graphicClass)) continue;
    if (count) {
      descriptions += u"|";
      filters += u";";
    }
    descriptions += it->Description + u" (*." + it->Extension + u")|*." + it->Extension;
    filters += u"*." + it->Extension;
    ++count;
  }
  if (count > 1) descriptions = String(SAllFilter) + u" (" + filters + u")|" + filters + u"|" + descriptions;
  return descriptions;
}

String TPicture::GraphicFileMask(TClass graphicClass) {
  std::lock_guard<std::mutex> guard(FileFormatsLock());
  String filters;
  const std::vector<TFileFormat>& formats = FileFormats();
  for (auto it = formats.rbegin(); it != formats.rend(); ++it) {
    if (it->Extension.empty() || !TObject::ClassInheritsFrom(it->GraphicClass, graphicClass)) continue;
    if (!filters.empty()) filters += u";";
    filters += u"*." + it->Extension;
  }
  return filters;
}

String TPicture::GraphicExtension(TClass graphicClass) {
  std::lock_guard<std::mutex> guard(FileFormatsLock());
  const std::vector<TFileFormat>& formats = FileFormats();
  // Needs the exact class, unlike the filters above: a class derived from a registered one gets an
  // empty string.
  for (auto it = formats.rbegin(); it != formats.rend(); ++it)
    if (it->GraphicClass == graphicClass) return it->Extension;
  return u"";
}

TPicture::~TPicture() = default;

void TPicture::TakeGraphic(TGraphic* graphic) {
  // The old graphic is gone before the new one is held.
  FGraphic.reset();
  FGraphic.reset(graphic);
  // The handler is attached after the graphic was filled, so filling it does not notify through
  // this picture; the call below reports the whole replacement once.
  if (FGraphic) FGraphic->OnChange = [this](TObject* sender) { Changed(sender); };
  Changed(this);
}

// A graphic of a derived class is kept. Any other is replaced by a new, empty one, and its image
// is lost.
void TPicture::ForceType(TClass graphicClass) {
  if (FGraphic && FGraphic->InheritsFrom(graphicClass)) return;
  TakeGraphic(NewGraphic(graphicClass));
}

void TPicture::SetGraphic(TGraphic* value) {
  if (value == FGraphic.get()) return;
  // The picture holds a copy, and the caller keeps its own graphic. The copy is complete before
  // TakeGraphic frees the old one.
  TakeGraphic(value ? NewGraphic(value->ClassType(), [value](TGraphic* copy) { copy->Assign(value); }) : nullptr);
}

// Even reading this can change the picture: one that holds an icon ends up with an empty bitmap.
// The cast relies on ForceType having run.
TBitmap* TPicture::Bitmap() {
  ForceType(TBitmap::StaticClass());
  return static_cast<TBitmap*>(FGraphic.get());
}

TIcon* TPicture::Icon() {
  ForceType(TIcon::StaticClass());
  return static_cast<TIcon*>(FGraphic.get());
}

Integer TPicture::Width() const { return FGraphic ? FGraphic->Width() : 0; }

Integer TPicture::Height() const { return FGraphic ? FGraphic->Height() : 0; }

void TPicture::LoadFromFile(const String& fileName) {
  String ext = ExtractFileExt(fileName);
  // The registry stores extensions without the dot, so ".ICO" becomes "ICO"; FindGraphicClass
  // handles the case.
  if (!ext.empty() && ext[0] == u'.') ext.erase(0, 1);
  TClass cls = FindGraphicClass(ext);
  if (!cls) throw EInvalidGraphic(Format(SUnknownExtension, {ext}));
  TakeGraphic(NewGraphic(cls, [&fileName](TGraphic* graphic) { graphic->LoadFromFile(fileName); }));
}

void TPicture::SaveToFile(const String& fileName) {
  if (FGraphic) FGraphic->SaveToFile(fileName);
}

void TPicture::Assign(TPersistent* source) {
  if (!source) {
    SetGraphic(nullptr);
  } else if (auto* p = dynamic_cast<TPicture*>(source)) {
    // An empty source picture passes nil, which empties this one.
    SetGraphic(p->FGraphic.get());
  } else if (auto* g = dynamic_cast<TGraphic*>(source)) {
    SetGraphic(g);
  } else {
    TPersistent::Assign(source);
  }
}

void TPicture::AssignTo(TPersistent* dest) {
  // Without a graphic there is nothing to copy, so the base class deals with the request.
  if (auto* g = dynamic_cast<TGraphic*>(dest); g && FGraphic) {
    g->Assign(FGraphic.get());
    return;
  }
  TPersistent::AssignTo(dest);
}

void TPicture::DefineProperties(TFiler* filer) {
  // This holds when there is no ancestor. Against an ancestor picture the streamed bytes decide,
  // so a picture emptied in a descendant is still written and overrides the inherited one.
  bool write = FGraphic != nullptr;
  if (auto* a = dynamic_cast<TPicture*>(filer->Ancestor())) {
    // The same picture as the ancestor's is not written again.
    write = vcl_detail::WrittenBytes([this](TStream* s) { WriteData(s); }) !=
            vcl_detail::WrittenBytes([a](TStream* s) { a->WriteData(s); });
  } else if (filer->Ancestor()) {
    // An ancestor of another class has no picture to compare with.
    write = true;
  }
  filer->DefineBinaryProperty(
      u"Data", [this](TStream* s) { ReadData(s); }, [this](TStream* s) { WriteData(s); }, write);
}

// Reads a length byte, the class name and then the graphic's own data. A name that is empty or not
// registered leaves the picture empty.
void TPicture::ReadData(TStream* stream) {
  uint8_t length = 0;
  stream->ReadBuffer(&length, 1);
  std::string name(length, '\0');
  if (length) stream->ReadBuffer(name.data(), length);
  TClass cls = nullptr;
  {
    // The block releases the lock before any graphic is created or reads its data.
    std::lock_guard<std::mutex> guard(FileFormatsLock());
    // There is no early exit, so the last match wins, which is the newest registration as
    // elsewhere.
    for (const TFileFormat& f : FileFormats())
      if (SameText(String(name.begin(), name.end()), f.GraphicClass->Name)) cls = f.GraphicClass;
  }
  // An empty graphic writes no data of its own (an icon none at all), and
  // reads back as an empty one of its class.
  bool empty = stream->Position() >= stream->Size();
  auto read = [stream, empty](TGraphic* graphic) {
    if (!empty) graphic->ReadData(stream);
  };
  TakeGraphic(cls ? NewGraphic(cls, read) : nullptr);
}

void TPicture::WriteData(TStream* stream) {
  String name = FGraphic ? FGraphic->ClassName() : String();
  std::string ascii(name.begin(), name.end());
  // The length must fit one byte. An icon gives 5, the letters "TIcon" and the file bytes; a
  // picture without a graphic gives a single 0.
  auto length = static_cast<uint8_t>(std::min<size_t>(ascii.size(), 255));
  stream->WriteBuffer(&length, 1);
  if (length) stream->WriteBuffer(ascii.data(), length);
  if (FGraphic) FGraphic->WriteData(stream);
}

void TPicture::Changed(TObject*) {
  // Listeners get the picture as sender, not the graphic that changed.
  if (OnChange) OnChange(this);
}

// Bitmaps are registered before icons, so filters list icons first.
void InitializeGraphicsUnit() {
  RegisterIntegerConsts(::TypeInfo<alias::TColor>(), &IdentToColor, &ColorToIdent);
  TPicture::RegisterFileFormat(u"bmp", SVBitmaps, TBitmap::StaticClass());
  TPicture::RegisterFileFormat(u"ico", SVIcons, TIcon::StaticClass());
  RegisterClass(TBitmap::StaticClass());
  RegisterClass(TIcon::StaticClass());
  RegisterClass(TPicture::StaticClass());
}

// Removing the two graphic classes also drops file formats of classes derived from them.
void FinalizeGraphicsUnit() {
  UnregisterIntegerConsts(::TypeInfo<alias::TColor>());
  TPicture::UnregisterGraphicClass(TBitmap::StaticClass());
  TPicture::UnregisterGraphicClass(TIcon::StaticClass());
  UnRegisterClasses({TBitmap::StaticClass(), TIcon::StaticClass(), TPicture::StaticClass()});
}
