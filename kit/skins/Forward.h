#pragma once
// The skin classes of the component base, for headers that only hold
// pointers or references to them.

namespace kit {

// Skins.h
class EqmSkin;
class TqmSkinPartStream;

}  // namespace kit
