#pragma once
// The parsed caption of a link label: a tree of nodes. The parser builds it;
// the text handler records on each string node the rectangles its text was
// drawn in, and the hit tests below read only those rectangles, so that
// finding the link under the mouse needs no canvas.

#include <memory>
#include <vector>

#include "platform/rtl/Collections.h"
#include "platform/rtl/Interfaces.h"
#include "platform/vcl/Graphics.h"
#include "support/Forward.h"
#include "support/LinkLabelTools.h"

namespace support {

QM_EXCEPTION(ENodeError, EAuxException)

inline constexpr const char16_t* SUnknownNodeClass = u"TNode.GetNodeType: Unknown class";
inline constexpr const char16_t* SWordInfoOutOfBounds = u"TStringNode.GetWordInfo: Index out of bounds";
inline constexpr const char16_t* SNoMoreNodes = u"No more nodes to return";
inline constexpr const char16_t* SNoMoreRects = u"No more records to return";

// The colours a link node answers: markers that the renderer turns into its
// normal, clicked and hot link colours.
inline constexpr TColor clLinkNormal = static_cast<TColor>(0x80000400u);
inline constexpr TColor clLinkClicked = static_cast<TColor>(0x80000401u);
inline constexpr TColor clLinkHot = static_cast<TColor>(0x80000402u);

enum TNodeType : uint8_t {
  ntNode,
  ntParentNode,
  ntAreaNode,
  ntStyleNode,
  ntColorNode,
  ntLinkNode,
  ntDynamicNode,
  ntRootNode,
  ntStringNode,
  ntActionNode,
  ntUnknownNode
};

enum TLinkState : uint8_t { lsNormal, lsClicked, lsHot };
enum TActionType : uint8_t { atLineBreak, atParagraphBreak };

using TNodeClass = TClass;
using TRectArray = std::vector<TRect>;

using TNodeList = TList<TNode*>;

struct TSpaceInfo {
  bool LastWordEndsWithSpace = false;
  Integer SpaceWidth = 0;
};
struct TWordInfo {
  TSpaceInfo SpaceInfo;
  Integer Width = 0;
};

struct INodeEnumerator : virtual IInterface {
  virtual TNode* GetNext() = 0;
  virtual bool HasNext() = 0;
  virtual void Reset() = 0;
};

struct IRectEnumerator : virtual IInterface {
  virtual void GetNext(TRect& rect) = 0;
  virtual bool HasNext() = 0;
  virtual void Reset() = 0;
};

class TNode : public TObject {
  QM_CLASS(TNode, TObject)
 public:
  ~TNode() override;
  TParentNode* Parent() const { return FParent; }
  void SetParent(TParentNode* value) { FParent = value; }
  TRootNode* Root() const { return FRootNode; }
  void SetRoot(TRootNode* value) { FRootNode = value; }
  // The type named after the node's exact class; ENodeError for a class of
  // its own.
  TNodeType GetNodeType() const;

 private:
  TParentNode* FParent = nullptr;
  TRootNode* FRootNode = nullptr;
};

class TParentNode : public TNode {
  QM_CLASS(TParentNode, TNode)
 public:
  ~TParentNode() override;
  TNodeList& Children() { return FChildren; }
  bool OwnsChildren() const { return FOwnsChildren; }
  void SetOwnsChildren(bool value) { FOwnsChildren = value; }

  // Appends node; it becomes this node's child in the tree of `root`.
  void AddChild(TNode* node, TRootNode* root);
  // Frees the children, last first, when this node owns them.
  void DestroyChildren();
  Integer IndexOfChild(TNode* node) const;
  // The outermost nodes of nodeClass (or a descendant class) below this one.
  Ref<INodeEnumerator> GetTopLevelNodeEnumerator(TNodeClass nodeClass);
  // The first node of nodeClass below this one, depth first; nil when none.
  TNode* GetFirstNodeOfClass(TNodeClass nodeClass);
  // The index-th node of the top-level enumeration, nil when there are fewer.
  TNode* GetSpecificNodeOfClass(Integer index, TNodeClass nodeClass);

 private:
  TNodeList FChildren;
  bool FOwnsChildren = true;
};

class TAreaNode : public TParentNode {
  QM_CLASS(TAreaNode, TParentNode)
 public:
  TPoint StartingPoint() const { return FStartingPoint; }
  void SetStartingPoint(const TPoint& value) { FStartingPoint = value; }
  TFontStyles Styles() { return GetStyles(); }
  void SetStyles(TFontStyles value) { FStyles = value; }
  TColor Color() { return GetColor(); }
  void SetColor(TColor value) { FColor = value; }
  // The text of all string nodes below, in document order.
  String Text();

  virtual TFontStyles GetStyles() { return FStyles; }
  virtual TColor GetColor() { return FColor; }
  // Whether an outermost area node of nodeClass below this one holds p.
  virtual bool IsPointInNodeClass(const TPoint& p, TNodeClass nodeClass);

  // Whether p lies in a rectangle of a string node below this one.
  bool IsPointInNode(const TPoint& p);
  // The innermost node of nodeClass holding p, found through the outermost
  // area nodes that hold it; nil when none.
  TNode* GetNodeAtPointOfClass(const TPoint& p, TNodeClass nodeClass);
  // Copies of the rectangles of all string nodes below, in document order.
  Ref<IRectEnumerator> GetRectEnumerator();

 private:
  TPoint FStartingPoint;
  TFontStyles FStyles;
  TColor FColor = 0;
};

class TStyleNode : public TAreaNode {
  QM_CLASS(TStyleNode, TAreaNode)
 public:
  explicit TStyleNode(TFontStyle style) : FStyle(style) {}
  TFontStyle Style() const { return FStyle; }

 private:
  TFontStyle FStyle;
};

class TColorNode : public TAreaNode {
  QM_CLASS(TColorNode, TAreaNode)
 public:
  // clNone takes the area colour the node holds now, which nothing has set
  // yet: black.
  explicit TColorNode(TColor color);
  // The node's own colour, not the area colour it inherits.
  TColor Color() const { return FColor; }

 private:
  TColor FColor;
};

class TLinkNode : public TAreaNode {
  QM_CLASS(TLinkNode, TAreaNode)
 public:
  // Takes the next link number.
  TLinkNode();
  TLinkState State() const { return FState; }
  void SetState(TLinkState value) { FState = value; }
  Integer Number() const { return FNumber; }
  String Param() { return GetParam(); }
  TColor GetColor() override;
  virtual String GetParam() { return FParam; }
  virtual void SetParam(const String& value) { FParam = value; }
  static void ResetCount();

 private:
  TLinkState FState = lsNormal;
  Integer FNumber;
  String FParam;
};

class TDynamicNode : public TAreaNode {
  QM_CLASS(TDynamicNode, TAreaNode)
 public:
  // Takes the next dynamic node number.
  TDynamicNode();
  Integer Number() const { return FNumber; }
  static void ResetCount();

 private:
  Integer FNumber;
};

class TRootNode : public TAreaNode {
  QM_CLASS(TRootNode, TAreaNode)
 public:
  const TRectArray& RectArray() const { return FRectArray; }
  // Collects the rectangles of every outermost link, after a full render.
  void RetrieveRectsOfTLinkNodeChildren();
  // For links, once their rectangles are collected, tests those.
  bool IsPointInNodeClass(const TPoint& p, TNodeClass nodeClass) override;

 private:
  TRectArray FRectArray;
};

class TStringNode : public TNode {
  QM_CLASS(TStringNode, TNode)
 public:
  // "&lt;" and "&gt;" are decoded; no other entity is known.
  explicit TStringNode(const String& text);
  const String& Text() const { return FText; }
  void SetText(const String& value) { FText = value; }
  const TRectArray& RectArray() const { return FRectArray; }
  bool FirstWordWidthRetrieved() const { return FFirstWordWidthRetrieved; }
  void SetFirstWordWidthRetrieved(bool value) { FFirstWordWidthRetrieved = value; }

  void AddRect(const TRect& rect) { FRectArray.push_back(rect); }
  void ClearRects() { FRectArray.clear(); }
  bool IsPointInNode(const TPoint& p) const;
  void AddWordInfo(const TSpaceInfo& spaceInfo, Integer width);
  void ClearWordInfo() { FWordInfoArray.clear(); }
  // Whether pos indexes the word measurements.
  bool IsWordInfoInArray(Integer pos) const;
  // ENodeError "TStringNode.GetWordInfo: Index out of bounds" outside them.
  TWordInfo GetWordInfo(Integer pos) const;

 private:
  String FText;
  TRectArray FRectArray;
  std::vector<TWordInfo> FWordInfoArray;
  bool FFirstWordWidthRetrieved = false;
};

class TActionNode : public TNode {
  QM_CLASS(TActionNode, TNode)
 public:
  explicit TActionNode(TActionType action) : FAction(action) {}
  TActionType Action() const { return FAction; }

 private:
  TActionType FAction;
};

class TUnknownNode : public TNode {
  QM_CLASS(TUnknownNode, TNode)
 public:
  explicit TUnknownNode(const String& tag) : FTag(tag) {}
  const String& Tag() const { return FTag; }

 private:
  String FTag;
};

class TTopLevelNodeEnumerator : public TInterfacedObject, public virtual INodeEnumerator {
  QM_CLASS(TTopLevelNodeEnumerator, TInterfacedObject)
 public:
  TTopLevelNodeEnumerator(TParentNode* root, TNodeClass nodeClass);
  // ENodeError "No more nodes to return" when exhausted.
  TNode* GetNext() override;
  bool HasNext() override { return FIndex < FList.Count(); }
  void Reset() override { FIndex = 0; }

 private:
  void Collect(TParentNode* node);

  TParentNode* FRoot;
  TNodeClass FNodeClass;
  TNodeList FList;
  Integer FIndex = 0;
};

class TRectEnumerator : public TInterfacedObject, public virtual IRectEnumerator {
  QM_CLASS(TRectEnumerator, TInterfacedObject)
 public:
  explicit TRectEnumerator(TOwned<TRectList> list) : FList(std::move(list)) {}
  // ENodeError "No more records to return" when exhausted.
  void GetNext(TRect& rect) override;
  bool HasNext() override { return FIndex < FList->Count(); }
  void Reset() override { FIndex = 0; }

 private:
  TOwned<TRectList> FList;
  Integer FIndex = 0;
};

// The tree; the caller owns it, it owns the root.
class TNodeTree : public TObject {
  QM_CLASS(TNodeTree, TObject)
 public:
  // The root draws in no style, in the window text colour.
  TNodeTree();
  ~TNodeTree() override;
  TNodeTree(const TNodeTree&) = delete;
  TNodeTree& operator=(const TNodeTree&) = delete;

  TRootNode* Root() const { return FRoot; }
  void Clear();
  TNode* GetNodeAtPointOfClass(const TPoint& p, TNodeClass nodeClass);
  TNode* GetSpecificNodeOfClass(Integer index, TNodeClass nodeClass);
  Ref<INodeEnumerator> GetTopLevelNodeEnumerator(TNodeClass nodeClass);
  bool IsPointInNodeClass(const TPoint& p, TNodeClass nodeClass);
  bool IsPointInTree(const TPoint& p);

 private:
  TRootNode* FRoot;
};

// The node as a T, nil when it is none: a class-reference test, which is
// cheaper than dynamic_cast in the tree walks.
template <class T>
T* NodeCast(TNode* node) {
  return Is<T>(node) ? static_cast<T*>(node) : nullptr;
}

// Both link and dynamic node numbers start again at 0.
void ResetNodeNumbering();

}  // namespace support
