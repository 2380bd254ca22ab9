// The part of UI Automation's client interfaces that the client calls.
// Debian 12's mingw-w64 declares only UI Automation's numbers, not its COM
// interfaces, so they are declared here: each in the order of its vtable, a
// method this client never calls kept as a placeholder for its slot.
#pragma once

#include <oleauto.h>
#include <unknwn.h>
#include <windows.h>

namespace uia {

// Identifiers, numbers and interface layouts that let the client call a COM object whose code
// lives in the system. CoCreateInstance takes the first two values and yields an IAutomation,
// which turns a window handle into an IElement and supplies conditions, tree walkers and event
// registration. Elements are then reached through FindAll or a walker and read by property number.
// Calls are dispatched by slot position alone, so a method moved, dropped or inserted compiles
// cleanly and calls something else.
constexpr CLSID kCUIAutomation = {0xff48dba4, 0x60ef, 0x4201, {0xaa, 0x87, 0x54, 0x10, 0x3e, 0xef, 0x59, 0x4e}};
constexpr IID kIUIAutomation = {0x30cbe57d, 0xd9d0, 0x452a, {0xab, 0x13, 0x7a, 0xc5, 0xac, 0x48, 0x25, 0xee}};
constexpr IID kIFocusChangedEventHandler = {
    0xc270f6b5, 0x5c69, 0x4290, {0x97, 0x45, 0x7a, 0x7f, 0x97, 0x16, 0x94, 0x68}};

// Bit values, not a running count.
enum TTreeScope { TreeScopeChildren = 0x2, TreeScopeDescendants = 0x4 };

// A property's number fixes the VARIANT type to expect: names and descriptions are VT_BSTR, the
// control type VT_I4, focus and dialog flags VT_BOOL. The client's readers test for that type and
// otherwise give an empty string, 0 or false.
constexpr int kNameProperty = 30005;
constexpr int kControlTypeProperty = 30003;
constexpr int kHasKeyboardFocusProperty = 30008;
constexpr int kValueValueProperty = 30045;
constexpr int kLegacyNameProperty = 30092;
constexpr int kFullDescriptionProperty = 30159;
constexpr int kIsDialogProperty = 30174;

// Pattern numbers go to GetCurrentPattern only; property numbers such as 30045 are a separate
// range.
constexpr int kValuePattern = 10002;
constexpr int kLegacyIAccessiblePattern = 10018;

// Values that kControlTypeProperty yields.
constexpr int kButton = 50000;
constexpr int kEdit = 50004;
constexpr int kText = 50020;
constexpr int kGroup = 50026;
constexpr int kWindow = 50032;

// IUnknown's slots first, then the interface's own.
#define UIA_SLOT(name) virtual HRESULT STDMETHODCALLTYPE name() = 0

struct IElement;
struct IElementArray;
// Adds no slots: the client only obtains a condition and hands it back.
struct ICondition : IUnknown {};
// The one interface here that the client implements, so UI Automation calls through this layout.
struct IFocusChangedEventHandler : IUnknown {
  // The sender is borrowed for the call; a handler that keeps it must AddRef it.
  virtual HRESULT STDMETHODCALLTYPE HandleFocusChangedEvent(IElement* sender) = 0;
};

struct IElement : IUnknown {
  // A placeholder has no parameters. Before calling one, give it its real signature in the same
  // position.
  UIA_SLOT(SetFocus);
  UIA_SLOT(GetRuntimeId);
  virtual HRESULT STDMETHODCALLTYPE FindFirst(TTreeScope scope, ICondition* condition, IElement** found) = 0;
  // The array comes back with a reference the caller must release.
  virtual HRESULT STDMETHODCALLTYPE FindAll(TTreeScope scope, ICondition* condition, IElementArray** found) = 0;
  UIA_SLOT(FindFirstBuildCache);
  UIA_SLOT(FindAllBuildCache);
  UIA_SLOT(BuildUpdatedCache);
  virtual HRESULT STDMETHODCALLTYPE GetCurrentPropertyValue(int property, VARIANT* value) = 0;
  // With ignoreDefault FALSE, an unsupported property yields its default value. The caller clears
  // the VARIANT.
  virtual HRESULT STDMETHODCALLTYPE GetCurrentPropertyValueEx(int property, BOOL ignoreDefault, VARIANT* value) = 0;
  UIA_SLOT(GetCachedPropertyValue);
  UIA_SLOT(GetCachedPropertyValueEx);
  UIA_SLOT(GetCurrentPatternAs);
  UIA_SLOT(GetCachedPatternAs);
  virtual HRESULT STDMETHODCALLTYPE GetCurrentPattern(int pattern, IUnknown** object) = 0;
};

struct IElementArray : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_Length(int* length) = 0;
  // Valid indexes run from 0 to length - 1.
  virtual HRESULT STDMETHODCALLTYPE GetElement(int index, IElement** element) = 0;
};

struct ITreeWalker : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetParentElement(IElement* element, IElement** parent) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetFirstChildElement(IElement* element, IElement** first) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetLastChildElement(IElement* element, IElement** last) = 0;
  // Gives null after the last sibling, which ends the client's loop over children.
  virtual HRESULT STDMETHODCALLTYPE GetNextSiblingElement(IElement* element, IElement** next) = 0;
};

struct IAutomation : IUnknown {
  UIA_SLOT(CompareElements);
  UIA_SLOT(CompareRuntimeIds);
  UIA_SLOT(GetRootElement);
  virtual HRESULT STDMETHODCALLTYPE ElementFromHandle(HWND window, IElement** element) = 0;
  UIA_SLOT(ElementFromPoint);
  virtual HRESULT STDMETHODCALLTYPE GetFocusedElement(IElement** element) = 0;
  UIA_SLOT(GetRootElementBuildCache);
  UIA_SLOT(ElementFromHandleBuildCache);
  UIA_SLOT(ElementFromPointBuildCache);
  UIA_SLOT(GetFocusedElementBuildCache);
  virtual HRESULT STDMETHODCALLTYPE CreateTreeWalker(ICondition* condition, ITreeWalker** walker) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ControlViewWalker(ITreeWalker** walker) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ContentViewWalker(ITreeWalker** walker) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_RawViewWalker(ITreeWalker** walker) = 0;
  UIA_SLOT(get_RawViewCondition);
  UIA_SLOT(get_ControlViewCondition);
  UIA_SLOT(get_ContentViewCondition);
  UIA_SLOT(CreateCacheRequest);
  virtual HRESULT STDMETHODCALLTYPE CreateTrueCondition(ICondition** condition) = 0;
  UIA_SLOT(CreateFalseCondition);
  UIA_SLOT(CreatePropertyCondition);
  UIA_SLOT(CreatePropertyConditionEx);
  UIA_SLOT(CreateAndCondition);
  UIA_SLOT(CreateAndConditionFromArray);
  UIA_SLOT(CreateAndConditionFromNativeArray);
  UIA_SLOT(CreateOrCondition);
  UIA_SLOT(CreateOrConditionFromArray);
  UIA_SLOT(CreateOrConditionFromNativeArray);
  UIA_SLOT(CreateNotCondition);
  UIA_SLOT(AddAutomationEventHandler);
  UIA_SLOT(RemoveAutomationEventHandler);
  // The handler is passed as plain IUnknown because its own interface is not declared here; the
  // slot's layout is unchanged.
  virtual HRESULT STDMETHODCALLTYPE AddPropertyChangedEventHandlerNativeArray(IElement* element, TTreeScope scope,
                                                                              IUnknown* cacheRequest,
                                                                              IUnknown* handler, int* properties,
                                                                              int count) = 0;
  UIA_SLOT(AddPropertyChangedEventHandler);
  UIA_SLOT(RemovePropertyChangedEventHandler);
  UIA_SLOT(AddStructureChangedEventHandler);
  UIA_SLOT(RemoveStructureChangedEventHandler);
  // The handler must outlive its registration: main declares it outside the block that ends with
  // RemoveAllEventHandlers.
  virtual HRESULT STDMETHODCALLTYPE AddFocusChangedEventHandler(IUnknown* cacheRequest,
                                                                IFocusChangedEventHandler* handler) = 0;
  UIA_SLOT(RemoveFocusChangedEventHandler);
  virtual HRESULT STDMETHODCALLTYPE RemoveAllEventHandlers() = 0;
};

#undef UIA_SLOT

}  // namespace uia
