// The skin, its details, and the container of several skins.
#include "kit/gdiplus/GdiPlus.h"
#include "kit/skins/Skins.h"
#include "kit/skins/internal/SkinsInternal.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Resources.h"
#include "platform/win/Modules.h"

namespace kit {

namespace {

// Keeps a skin's details, colors and groups together and moves them to and from streams. The three
// parts report their changes to the skin, which tells its listeners unless it is being destroyed.
// Loading reads the sections in the order in which saving wrote them, into a fresh skin that is
// then assigned over the target. Streams older than qmSkinVersion104 carry the details as
// properties and elements, which are converted after the rest is read. A container holds a count
// and then each skin behind its size, and its reader collects the details of each one before a
// skin is loaded.
const char16_t* const DefaultIconNames[2] = {u"DEFAULTSKINICONSMALL", u"DEFAULTSKINICONLARGE"};
// The order has to follow the values of TqmSkinIconSize, which index this array, DefaultIconNames
// and FIcons alike.
const char16_t* const IconElementNames[2] = {u"SkinIcon", u"SkinIconLarge"};
const char16_t* const SkinResourceType = u"QMSKINS";

}  // namespace

// ---------------------------------------------------------------------------
// TqmSkinDetails

TqmSkinDetails::TqmSkinDetails() {
  for (auto& icon : FIcons) {
    icon = MakeOwned<TqmPNGImage>();
    icon->OnChange = [this](TObject*) { Changed(); };
  }
}

TqmSkinDetails::~TqmSkinDetails() {
  // Unhooked first, so that an icon that reports a change while it is torn down can't call into
  // details that are half gone.
  for (auto& icon : FIcons) icon->OnChange = nullptr;
}

void TqmSkinDetails::Changed() {
  // Silent while a batch is open; EndUpdate makes up for it with a single event.
  if (FUpdateCount == 0) qmInvokeNotifyEvent(this, OnChange);
}

// The event comes when the outermost batch closes: going from 2 to 1 stays silent, going from 1 to
// 0 fires, even if nothing was changed in between.
void TqmSkinDetails::EndUpdate() {
  if (FUpdateCount > 0) --FUpdateCount;
  Changed();
}

void TqmSkinDetails::Assign(TPersistent* source) {
  auto* from = dynamic_cast<TqmSkinDetails*>(source);
  if (!from) return TPersistent::Assign(source);
  BeginUpdate();
  // Closes the batch on an exception too; otherwise the count would stay raised and the details
  // would never report again.
  TScopeExit end([this] { EndUpdate(); });
  SetName(from->FName);
  SetNotes(from->FNotes);
  SetGroupName(from->FGroupName);
  SetDisplayName(from->FDisplayName);
  for (int i = 0; i < 2; ++i) FIcons[i]->Assign(from->FIcons[i].get());
}

void TqmSkinDetails::Clear() {
  BeginUpdate();
  TScopeExit end([this] { EndUpdate(); });
  SetName(String());
  SetNotes(String());
  SetGroupName(String());
  SetDisplayName(String());
  for (auto& icon : FIcons) icon->Clear();
}

// The null module handle means the executable of the process, so that is where both default icons
// have to be, even when this code runs in a library.
void TqmSkinDetails::ResetIcon(TqmSkinIconSize size) {
  FIcons[size]->LoadFromResource(GetModuleHandle(nullptr), DefaultIconNames[size], SkinResourceType);
}

// Expects the stream just behind the header, whose version the caller passes in. The fields come
// in the order of DataWrite.
void TqmSkinDetails::DataRead(TStream* stream, double version) {
  BeginUpdate();
  TScopeExit end([this] { EndUpdate(); });
  // Empties what an older stream doesn't carry, so that no text or icon of the previous content
  // survives.
  Clear();
  SetName(qmSkinReadString(stream));
  if (version >= qmSkinVersion104) {
    SetDisplayName(qmSkinReadString(stream));
    SetGroupName(qmSkinReadString(stream));
    SetNotes(qmSkinReadWideString(stream));
    qmSkinReadImage(stream, FIcons[sis16].get());
    qmSkinReadImage(stream, FIcons[sis48].get());
  }
  // Runs after the reading, so it fills both icons that were stored empty and those that an old
  // stream lacks.
  for (TqmSkinIconSize size : {sis16, sis48})
    if (FIcons[size]->Empty()) ResetIcon(size);
}

void TqmSkinDetails::DataWrite(TStream* stream) {
  qmSkinWriteString(stream, FName);
  qmSkinWriteString(stream, FDisplayName);
  qmSkinWriteString(stream, FGroupName);
  qmSkinWriteWideString(stream, FNotes);
  qmSkinWriteImage(stream, FIcons[sis16].get());
  qmSkinWriteImage(stream, FIcons[sis48].get());
}

// On success with a current stream the position is behind the details, not behind the whole skin.
// A false result means that the header was not accepted.
bool TqmSkinDetails::LoadFromStream(TStream* stream) {
  FDataOffset = stream->Position();
  double version = 0;
  if (!qmSkinReadStreamHeader(stream, version)) return false;
  if (version >= qmSkinVersion104) {
    DataRead(stream, version);
  } else {
    // Old details lie spread over the whole skin.
    TOwned<TqmSkin> skin = MakeOwned<TqmSkin>();
    // The skin reads the header itself, so the stream goes back to where it starts.
    stream->SetPosition(FDataOffset);
    skin->LoadFromStream(stream);
    // Assign copies texts and icons but not FDataOffset, so the offset taken above still belongs
    // to this stream.
    Assign(skin->Details());
  }
  return true;
}

void TqmSkinDetails::SetDisplayName(const String& value) {
  // An equal value ends here, as in the other setters, so that assigning identical details causes
  // no event by itself.
  if (value == FDisplayName) return;
  FDisplayName = value;
  Changed();
}

void TqmSkinDetails::SetGroupName(const String& value) {
  if (value == FGroupName) return;
  FGroupName = value;
  Changed();
}

void TqmSkinDetails::SetName(const String& value) {
  if (value == FName) return;
  FName = value;
  Changed();
}

void TqmSkinDetails::SetNotes(const String& value) {
  if (value == FNotes) return;
  FNotes = value;
  Changed();
}

// ---------------------------------------------------------------------------
// TqmSkin

TqmSkin::TqmSkin(const String& name)
    : TqmSkinPersistent(nullptr, name),
      FDetails(MakeOwned<TqmSkinDetails>()),
      FGroups(MakeOwned<TqmSkinControlGroups>(
          this, [this](TObject* sender, TqmSkinChanges changes) { ChildListChanged(sender, changes); })),
      FColors(MakeOwned<TqmSkinColors>(
          this, [this](TObject* sender, TqmSkinChanges changes) { ChildListChanged(sender, changes); })) {
  // The name is set before the handler is attached, so construction sends no change.
  FDetails->SetName(name);
  FDetails->OnChange = [this](TObject*) { NotifyChanged({scDetails}); };
}

TqmSkin::~TqmSkin() {
  // Keeps FireChangeEvent from handing listeners a skin under destruction; the handlers are cut
  // because the members are destroyed only after this body.
  FDestroying = true;
  FDetails->OnChange = nullptr;
  FGroups->OnChange = nullptr;
  FColors->OnChange = nullptr;
}

void TqmSkin::BeforeDestruction() {
  // Set ahead of the inherited call, so changes reported from there no longer reach the listeners.
  FDestroying = true;
  TqmSkinPersistent::BeforeDestruction();
}

void TqmSkin::FireChangeEvent(TqmSkinChanges changes) {
  if (!FDestroying) {
    // What listeners change is gathered, and told with the next change.
    BeginUpdate();
    TScopeExit quiet([this] { EndUpdateQuietly(); });
    // The count is fixed up front, so a listener added during the round waits for the next change.
    // The second test in the loop covers a list that has become shorter.
    const size_t count = FListeners.size();
    for (size_t i = 0; i < count && i < FListeners.size(); ++i) {
      // The copied reference keeps the listener alive even if it removes itself from the list
      // during its own call.
      const Ref<IInterface> listener = FListeners[i];
      Ref<IqmSkinChangeObserver> changeObserver;
      Ref<IqmSkinObserver> observer;
      // A listener that supports both interfaces is told once, through the one that also receives
      // the set of changes.
      if (Supports(listener, changeObserver)) changeObserver->SkinChanged(this, changes);
      else if (Supports(listener, observer)) observer->SkinChanged(this);
    }
  }
  TqmSkinPersistent::FireChangeEvent(changes);
}

// The skin's own name is the resource name, so it has to be set to that before the call.
void TqmSkin::LoadSkinResource(const void* instance) {
  TOwned<TResourceStream> stream = MakeOwned<TResourceStream>(instance, Name(), SkinResourceType);
  LoadFromStream(stream.get());
}

TqmSkin* TqmSkin::Clone(const String& name) {
  (void)name;
  // Creates an object of the actual class, so a derived skin is cloned as such. The owner frees it
  // if the copying below throws.
  TOwned<TObject> made(CreateInstance(ClassType()));
  auto* skin = As<TqmSkin>(made.get());
  skin->SetName(Name());
  skin->Assign(this);
  return static_cast<TqmSkin*>(made.release());
}

void TqmSkin::Assign(TPersistent* source) {
  // Gathers the changes of all the parts, so listeners don't see a skin that is half old and half
  // new.
  BeginUpdate();
  TScopeExit end([this] { EndUpdate(); });
  if (auto* from = dynamic_cast<TqmSkin*>(source)) {
    FDetails->Assign(from->FDetails.get());
    FColors->Assign(from->FColors.get());
    FGroups->Assign(from->FGroups.get());
  }
  TqmSkinPersistent::Assign(source);
}

void TqmSkin::Clear() {
  BeginUpdate();
  TScopeExit end([this] { EndUpdate(); });
  TqmSkinPersistent::Clear();
  FDetails->Clear();
  FGroups->Clear();
  FColors->Clear();
}

void TqmSkin::ClearModified() {
  SetModified(false);
  for (int i = 0; i < GroupCount(); ++i) Groups(i)->ClearModified();
}

TqmSkinColor* TqmSkin::AddColor(const String& name, TColor color) { return FColors->Add(name, color); }

TqmSkinControlGroup* TqmSkin::AddGroup(const String& name) { return FGroups->Add(name); }

TqmSkinColor* TqmSkin::GetColorByName(const String& name) { return FColors->FindItemByName(name); }

TqmSkinControlGroup* TqmSkin::GetGroupByName(const String& name) { return FGroups->FindItemByName(name); }

bool TqmSkin::GetGroupByName(const String& name, TqmSkinControlGroup*& group) {
  group = GetGroupByName(name);
  return group != nullptr;
}

void TqmSkin::ExchangeColors(int index1, int index2) { FColors->Exchange(index1, index2); }

void TqmSkin::ExchangeGroups(int index1, int index2) { FGroups->Exchange(index1, index2); }

void TqmSkin::DeleteGroup(TqmSkinControlGroup* group) { FGroups->Extract(group); }

void TqmSkin::DeleteProperty(TqmSkinProperty* property) {
  // A color lives in FColors and not in the property list, so membership decides which list has to
  // free the object.
  if (PropertyList()->IndexOf(property) >= 0) TqmSkinPersistent::DeleteProperty(property);
  else FColors->FreeAndRemove(property);
}

void TqmSkin::Sort() {
  TqmSkinPersistent::Sort();
  FGroups->Sort();
  FColors->Sort();
}

void TqmSkin::AddListener(const Ref<IInterface>& listener) { FListeners.push_back(listener); }

void TqmSkin::RemoveListener(const Ref<IInterface>& listener) {
  // Takes out the first match only: a listener that was added twice needs two removals.
  for (auto it = FListeners.begin(); it != FListeners.end(); ++it)
    if (*it == listener) {
      FListeners.erase(it);
      return;
    }
}

String TqmSkin::DisplayName() const {
  return FDetails->DisplayName().empty() ? FDetails->Name() : FDetails->DisplayName();
}

bool TqmSkin::HasMissingElements() {
  for (int i = 0; i < GroupCount(); ++i)
    if (Groups(i)->HasMissingElements()) return true;
  return false;
}

void TqmSkin::LoadFromStream(TStream* stream) {
  // Without GDI+ the call returns silently, with the skin unchanged and the stream unread.
  if (!qmGdiPlusAvailable(false)) return;
  TOwned<TObject> made(CreateInstance(ClassType()));
  TqmSkin* fresh = As<TqmSkin>(made.get());
  // ReadContent clears its target before it reads. Doing that on a separate object leaves this
  // skin as it was if the stream fails halfway.
  fresh->ReadContent(stream);
  Assign(fresh);
}

void TqmSkin::ReadContent(TStream* stream) {
  double version = 0;
  // Thrown before Clear, so a foreign stream doesn't cost the object its content.
  if (!qmSkinReadStreamHeader(stream, version)) throw EqmSkin(qmLoadResString(&sqmSkinInvalidStreamFormat));
  BeginUpdate();
  TScopeExit end([this] { EndUpdate(); });
  Clear();
  FDetails->DataRead(stream, version);
  FColors->DataRead(stream, version);
  PropertyList()->DataRead(stream, version);
  FGroups->DataRead(stream, version);
  // Comes last because the old texts are among the properties and the old icons among the groups
  // read above.
  if (version < qmSkinVersion104) ConvertOldDetails();
}

void TqmSkin::ConvertOldDetails() {
  BeginUpdate();
  TScopeExit end([this] { EndUpdate(); });
  // Takes the text out of the property list, so that it isn't kept, and saved again, in two
  // places. The value is copied before DeleteProperty because the property may not outlive that
  // call.
  auto takeText = [this](const char16_t* name, const String& fallback) {
    TqmSkinProperty* property = GetPropertyByName(name);
    if (!property) return fallback;
    String value = As<TqmSkinStringProperty>(property)->Value();
    DeleteProperty(property);
    return value;
  };
  FDetails->SetDisplayName(takeText(u"DisplayName", Name()));
  FDetails->SetGroupName(takeText(u"SkinGroupName", u"Custom Skins"));
  TqmSkinControlGroup* common = GetGroupByName(u"Common");
  for (TqmSkinIconSize size : {sis16, sis48}) {
    TqmSkinElement* element = common ? common->GetElementByName(IconElementNames[size]) : nullptr;
    if (!element || element->Image()->Texture()->Empty()) FDetails->ResetIcon(size);
    else FDetails->GetIcon(size)->Assign(element->Image()->Texture());
    // Removed only after its texture has been copied, and also when the texture was empty.
    if (element) common->RemoveElement(element);
  }
}

// Writes the current layout whatever version was loaded. The order of the sections has to match
// ReadContent, as nothing in the stream marks them.
void TqmSkin::SaveToStream(TStream* stream) {
  qmSkinWriteStreamHeader(stream);
  FDetails->DataWrite(stream);
  FColors->DataWrite(stream);
  PropertyList()->DataWrite(stream);
  FGroups->DataWrite(stream);
}

void TqmSkin::LoadFromFile(const String& fileName) {
  TOwned<TFileStream> stream = MakeOwned<TFileStream>(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(stream.get());
}

void TqmSkin::SaveToFile(const String& fileName) {
  TOwned<TFileStream> stream = MakeOwned<TFileStream>(fileName, fmCreate);
  SaveToStream(stream.get());
}

void TqmSkin::LoadFromBinaryStream(TStream* stream) {
  TOwned<TqmSkinBinaryReader> reader = MakeOwned<TqmSkinBinaryReader>(stream);
  // Takes the first skin of a container. A plain skin stream works too, because the reader falls
  // back to treating it as a single skin.
  reader->LoadSkin(this, 0);
}

void TqmSkin::SaveToBinaryStream(TStream* stream) {
  TOwned<TqmSkinBinaryWriter> writer = MakeOwned<TqmSkinBinaryWriter>(stream);
  // The count reaches the stream when the writer is destroyed at the end of this method, so the
  // stream has to outlive the writer.
  writer->AddSkin(this);
}

void TqmSkin::LoadFromBinaryFile(const String& fileName) {
  TOwned<TFileStream> stream = MakeOwned<TFileStream>(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromBinaryStream(stream.get());
}

void TqmSkin::SaveToBinaryFile(const String& fileName) {
  TOwned<TFileStream> stream = MakeOwned<TFileStream>(fileName, fmCreate);
  SaveToBinaryStream(stream.get());
}

// ---------------------------------------------------------------------------
// The container

TqmSkinBinaryWriter::TqmSkinBinaryWriter(TStream* stream) : FHeaderOffset(stream->Position()), FStream(stream) {
  qmSkinWriteStreamHeader(FStream);
  // Holds the place of the count, which is known only in the destructor.
  qmStreamWriteInteger(FStream, 0);
  // Set here as well, so that a container without skins also ends at the right position.
  FEnd = FStream->Position();
}

TqmSkinBinaryWriter::~TqmSkinBinaryWriter() {
  FStream->SetPosition(FHeaderOffset);
  qmSkinWriteStreamHeader(FStream);
  qmStreamWriteInteger(FStream, FCount);
  // Back after the last skin, so that what is written next follows the
  // container instead of overwriting its first skin.
  FStream->SetPosition(FEnd);
}

void TqmSkinBinaryWriter::AddSkin(TqmSkin* skin) {
  ++FCount;
  const Int64 sizeAt = FStream->Position();
  qmStreamWriteInteger(FStream, 0);
  skin->SaveToStream(FStream);
  FEnd = FStream->Position();
  FStream->SetPosition(sizeAt);
  // The size leaves out its own 4 bytes: with sizeAt 100 and FEnd 350 it is 246, which is what the
  // reader adds to the position behind the size field.
  qmStreamWriteInteger(FStream, static_cast<int32_t>(FEnd - sizeAt - 4));
  FStream->SetPosition(FEnd);
}

TqmSkinBinaryReader::TqmSkinBinaryReader(TStream* stream)
    : FSkins(MakeOwned<TwkObjectList>(true)), FStream(stream) {
  const Int64 start = FStream->Position();
  if (ReadContainer()) return;
  // The failed attempt has moved the stream, so the single skin is read from the remembered start.
  FStream->SetPosition(start);
  TOwned<TqmSkinDetails> details = MakeOwned<TqmSkinDetails>();
  if (details->LoadFromStream(FStream)) FSkins->Add(details.release());
}

TqmSkinBinaryReader::~TqmSkinBinaryReader() = default;

bool TqmSkinBinaryReader::ReadContainer() {
  double version = 0;
  if (!qmSkinReadStreamHeader(FStream, version)) return false;
  int32_t count = 0;
  if (FStream->Read(&count, 4) != 4) return false;
  // A plain skin stream gets here too, its name's byte count taken for the
  // count: every size is checked against the bytes left, and the first one
  // that does not fit ends the attempt.
  for (int32_t i = 0; i < count; ++i) {
    const int32_t size = qmSkinReadInteger(FStream);
    if (size < qmSkinHeaderSize || size > kit_detail::BytesLeft(FStream)) return false;
    const Int64 at = FStream->Position();
    TOwned<TqmSkinDetails> details = MakeOwned<TqmSkinDetails>();
    if (!details->LoadFromStream(FStream)) return false;
    FSkins->Add(details.release());
    // Reading the details may stop well before the end of the skin; the stored size leads to the
    // next entry regardless.
    FStream->SetPosition(at + size);
  }
  return true;
}

bool TqmSkinBinaryReader::LoadSkin(TqmSkin* skin, int index) {
  // A bad index is refused before the stream is moved or the skin touched.
  if (index < 0 || index >= Count()) return false;
  FStream->SetPosition(GetSkinOffset(index));
  skin->LoadFromStream(FStream);
  return true;
}

bool TqmSkinBinaryReader::LoadSkin(TqmSkin* skin, const String& name) {
  // An empty name means the first skin. A name that isn't found leaves -1, which the other
  // overload turns into false; among equal names, compared without case, the first wins.
  int index = name.empty() ? 0 : -1;
  for (int i = 0; index < 0 && i < Count(); ++i)
    if (SameText(GetSkinName(i), name)) index = i;
  return LoadSkin(skin, index);
}

TqmSkinDetails* TqmSkinBinaryReader::GetSkinDetails(int index) const {
  return static_cast<TqmSkinDetails*>(FSkins->Items(index));
}

QM_CLASS_IMPL(TqmSkinDetails)
QM_CLASS_IMPL(TqmSkin)
QM_CLASS_IMPL(TqmSkinBinaryWriter)
QM_CLASS_IMPL(TqmSkinBinaryReader)

}  // namespace kit
