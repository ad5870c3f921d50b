#pragma once

#include <Font.h>
#include <GraphicsDefs.h>
#include <Handler.h>
#include <InterfaceDefs.h>
#include <Point.h>
#include <Rect.h>

#include <string>
#include <vector>

class BBitmap;
class BMessage;
class BWindow;
class ViewHost;

// View flags.
enum {
  B_FULL_UPDATE_ON_RESIZE = 0x80000000UL,
  B_WILL_DRAW = 0x20000000UL,
  B_PULSE_NEEDED = 0x10000000UL,
  B_NAVIGABLE_JUMP = 0x08000000UL,
  B_FRAME_EVENTS = 0x04000000UL,
  B_NAVIGABLE = 0x02000000UL,
  B_SUBPIXEL_PRECISE = 0x01000000UL,
  B_DRAW_ON_CHILDREN = 0x00800000UL,
  B_INPUT_METHOD_AWARE = 0x00400000UL,
  B_SUPPORTS_LAYOUT = 0x00100000UL,
  B_INVALIDATE_AFTER_LAYOUT = 0x00080000UL,
};

// Resizing modes: which of the parent's edges each edge of the view follows when the parent
// changes size. Four nibbles: left, top, right, bottom edge (1 left/top, 2 right/bottom, 3 centre).
#define _rule_(l, t, r, b) (((l) << 12) | ((t) << 8) | ((r) << 4) | (b))
enum {
  B_FOLLOW_NONE = 0,
  B_FOLLOW_ALL_SIDES = _rule_(1, 1, 2, 2),
  B_FOLLOW_ALL = B_FOLLOW_ALL_SIDES,
  B_FOLLOW_LEFT = _rule_(1, 0, 1, 0),
  B_FOLLOW_RIGHT = _rule_(2, 0, 2, 0),
  B_FOLLOW_LEFT_RIGHT = _rule_(1, 0, 2, 0),
  B_FOLLOW_H_CENTER = _rule_(3, 0, 3, 0),
  B_FOLLOW_TOP = _rule_(0, 1, 0, 1),
  B_FOLLOW_BOTTOM = _rule_(0, 2, 0, 2),
  B_FOLLOW_TOP_BOTTOM = _rule_(0, 1, 0, 2),
  B_FOLLOW_V_CENTER = _rule_(0, 3, 0, 3),
};
#undef _rule_

// Transit codes of MouseMoved.
enum {
  B_ENTERED_VIEW = 0,
  B_INSIDE_VIEW,
  B_EXITED_VIEW,
  B_OUTSIDE_VIEW,
};

// SetMouseEventMask masks and options.
enum {
  B_POINTER_EVENTS = 0x00000001,
  B_KEYBOARD_EVENTS = 0x00000002,
};
enum {
  B_LOCK_WINDOW_FOCUS = 0x00000001,
  B_SUSPEND_VIEW_FOCUS = 0x00000002,
  B_NO_POINTER_HISTORY = 0x00000004,
  B_FULL_POINTER_HISTORY = 0x00000008,
};

// A rectangle of a window (or of a bitmap that accepts views) that draws itself and takes input.
// Coordinates name pixels: BRect(0, 0, 9, 9) is 10 x 10 pixels and a 1-pixel line from (0, 5) to
// (9, 5) covers exactly row 5. Drawing goes straight into the owner's backing store whenever the
// owner is locked by the calling thread, clipped to the view's visible part.
class BView : public BHandler {
 public:
  BView(BRect frame, const char* name, uint32 resizingMode, uint32 flags);
  virtual ~BView();

  // Hooks.
  virtual void AttachedToWindow();
  virtual void AllAttached();
  virtual void DetachedFromWindow();
  virtual void AllDetached();
  virtual void Draw(BRect updateRect);
  virtual void DrawAfterChildren(BRect updateRect);
  virtual void FrameMoved(BPoint newPosition);
  virtual void FrameResized(float newWidth, float newHeight);
  virtual void MouseDown(BPoint where);
  virtual void MouseUp(BPoint where);
  virtual void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage);
  virtual void KeyDown(const char* bytes, int32 numBytes);
  virtual void KeyUp(const char* bytes, int32 numBytes);
  virtual void WindowActivated(bool active);
  virtual void Pulse();
  virtual void MakeFocus(bool focus = true);
  void MessageReceived(BMessage* message) override;
  BHandler* ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier, int32 what,
                             const char* property) override;
  status_t GetSupportedSuites(BMessage* data) override;

  // Hierarchy.
  void AddChild(BView* child, BView* before = nullptr);
  bool RemoveChild(BView* child);
  bool RemoveSelf();
  int32 CountChildren() const { return int32(fChildren.size()); }
  BView* ChildAt(int32 index) const;
  BView* NextSibling() const;
  BView* PreviousSibling() const;
  BView* Parent() const;    // null for the views added to a window or bitmap itself
  BWindow* Window() const;  // null for views in a bitmap
  BView* FindView(const char* name) const;
  bool IsFocus() const;

  // Geometry.
  BRect Frame() const { return fFrame; }
  BRect Bounds() const;
  void MoveTo(BPoint where);
  void MoveTo(float x, float y) { MoveTo(BPoint(x, y)); }
  void MoveBy(float dx, float dy);
  void ResizeTo(float width, float height);
  void ResizeBy(float dw, float dh);
  void SetResizingMode(uint32 mode) { fResizingMode = mode; }
  uint32 ResizingMode() const { return fResizingMode; }
  virtual void SetFlags(uint32 flags);
  uint32 Flags() const { return fFlags; }
  virtual void Show();
  virtual void Hide();
  bool IsHidden() const;  // this view or one of its parents is hidden

  void ConvertToParent(BPoint* point) const;
  BPoint ConvertToParent(BPoint point) const;
  void ConvertFromParent(BPoint* point) const;
  BPoint ConvertFromParent(BPoint point) const;
  void ConvertToParent(BRect* rect) const;
  BRect ConvertToParent(BRect rect) const;
  void ConvertFromParent(BRect* rect) const;
  BRect ConvertFromParent(BRect rect) const;
  void ConvertToScreen(BPoint* point) const;
  BPoint ConvertToScreen(BPoint point) const;
  void ConvertFromScreen(BPoint* point) const;
  BPoint ConvertFromScreen(BPoint point) const;
  void ConvertToScreen(BRect* rect) const;
  BRect ConvertToScreen(BRect rect) const;
  void ConvertFromScreen(BRect* rect) const;
  BRect ConvertFromScreen(BRect rect) const;

  // Drawing state.
  virtual void SetViewColor(rgb_color color);
  void SetViewColor(uchar r, uchar g, uchar b, uchar a = 255) { SetViewColor(make_color(r, g, b, a)); }
  rgb_color ViewColor() const { return fViewColor; }
  virtual void SetHighColor(rgb_color color);
  void SetHighColor(uchar r, uchar g, uchar b, uchar a = 255) { SetHighColor(make_color(r, g, b, a)); }
  rgb_color HighColor() const { return fHighColor; }
  virtual void SetLowColor(rgb_color color);
  void SetLowColor(uchar r, uchar g, uchar b, uchar a = 255) { SetLowColor(make_color(r, g, b, a)); }
  rgb_color LowColor() const { return fLowColor; }
  void SetPenSize(float size) { fPenSize = size; }
  float PenSize() const { return fPenSize; }
  void SetLineMode(cap_mode lineCap, join_mode lineJoin, float miterLimit = B_DEFAULT_MITER_LIMIT);
  cap_mode LineCapMode() const { return fLineCap; }
  join_mode LineJoinMode() const { return fLineJoin; }
  float LineMiterLimit() const { return fMiterLimit; }
  virtual void SetDrawingMode(drawing_mode mode) { fDrawingMode = mode; }
  drawing_mode DrawingMode() const { return fDrawingMode; }
  void SetBlendingMode(source_alpha srcAlpha, alpha_function alphaFunc);
  void GetBlendingMode(source_alpha* srcAlpha, alpha_function* alphaFunc) const;
  void MovePenTo(BPoint point) { fPenLocation = point; }
  void MovePenTo(float x, float y) { fPenLocation = BPoint(x, y); }
  void MovePenBy(float x, float y) { fPenLocation += BPoint(x, y); }
  BPoint PenLocation() const { return fPenLocation; }

  virtual void SetFont(const BFont* font, uint32 mask = B_FONT_ALL);
  void GetFont(BFont* font) const { *font = fFont; }
  void SetFontSize(float size);
  float StringWidth(const char* string) const { return fFont.StringWidth(string); }
  float StringWidth(const char* string, int32 length) const { return fFont.StringWidth(string, length); }
  void GetFontHeight(font_height* height) const { fFont.GetHeight(height); }

  // Drawing.
  void StrokeLine(BPoint toPoint, pattern p = B_SOLID_HIGH);
  void StrokeLine(BPoint start, BPoint end, pattern p = B_SOLID_HIGH);
  void StrokeRect(BRect rect, pattern p = B_SOLID_HIGH);
  void FillRect(BRect rect, pattern p = B_SOLID_HIGH);
  void InvertRect(BRect rect);
  void StrokeRoundRect(BRect rect, float xRadius, float yRadius, pattern p = B_SOLID_HIGH);
  void FillRoundRect(BRect rect, float xRadius, float yRadius, pattern p = B_SOLID_HIGH);
  void StrokeEllipse(BRect rect, pattern p = B_SOLID_HIGH);
  void StrokeEllipse(BPoint center, float xRadius, float yRadius, pattern p = B_SOLID_HIGH);
  void FillEllipse(BRect rect, pattern p = B_SOLID_HIGH);
  void FillEllipse(BPoint center, float xRadius, float yRadius, pattern p = B_SOLID_HIGH);
  // Angles in degrees, counter-clockwise from the 3 o'clock direction.
  void StrokeArc(BRect rect, float startAngle, float arcAngle, pattern p = B_SOLID_HIGH);
  void StrokeArc(BPoint center, float xRadius, float yRadius, float startAngle, float arcAngle,
                 pattern p = B_SOLID_HIGH);
  void FillArc(BRect rect, float startAngle, float arcAngle, pattern p = B_SOLID_HIGH);
  void FillArc(BPoint center, float xRadius, float yRadius, float startAngle, float arcAngle,
               pattern p = B_SOLID_HIGH);
  void StrokeTriangle(BPoint p1, BPoint p2, BPoint p3, pattern p = B_SOLID_HIGH);
  void StrokeTriangle(BPoint p1, BPoint p2, BPoint p3, BRect bounds, pattern p = B_SOLID_HIGH);
  void FillTriangle(BPoint p1, BPoint p2, BPoint p3, pattern p = B_SOLID_HIGH);
  void FillTriangle(BPoint p1, BPoint p2, BPoint p3, BRect bounds, pattern p = B_SOLID_HIGH);
  void StrokePolygon(const BPoint* points, int32 count, bool closed = true, pattern p = B_SOLID_HIGH);
  void FillPolygon(const BPoint* points, int32 count, pattern p = B_SOLID_HIGH);
  // Text at the pen, or with its baseline starting at the point; the pen moves past the text.
  void DrawString(const char* string);
  void DrawString(const char* string, int32 length);
  void DrawString(const char* string, BPoint baseline);
  void DrawString(const char* string, int32 length, BPoint baseline);
  // A bitmap with its top left pixel at the point, or scaled into the rectangle.
  void DrawBitmap(const BBitmap* bitmap);
  void DrawBitmap(const BBitmap* bitmap, BPoint where);
  void DrawBitmap(const BBitmap* bitmap, BRect destination);
  void DrawBitmap(const BBitmap* bitmap, BRect source, BRect destination);
  void DrawBitmapAsync(const BBitmap* bitmap, BPoint where) { DrawBitmap(bitmap, where); }
  void DrawBitmapAsync(const BBitmap* bitmap, BRect destination) { DrawBitmap(bitmap, destination); }

  void Invalidate();
  void Invalidate(BRect rect);
  void Sync() const;  // hands what was drawn to the display now
  void Flush() const { Sync(); }

  // Input.
  // Position and buttons of the message being handled; with checkQueue, the newest state the
  // display has reported (what a polling loop wants).
  void GetMouse(BPoint* location, uint32* buttons, bool checkQueue = true);
  status_t SetMouseEventMask(uint32 mask, uint32 options = 0);
  uint32 EventMask() const { return fEventMask; }
  void SetToolTip(const char* text);
  const char* ToolTip() const { return fToolTip.c_str(); }  // "" when the view has none

 private:
  friend class BWindow;
  friend class BBitmap;
  friend class ViewHost;
  friend class ViewPainter;

  void Attach(ViewHost* host);
  void Detach();
  void ParentResized(float dw, float dh);
  BPoint OriginInHost() const;
  BRect VisibleRectInHost() const;
  bool CanDraw() const;
  BView* ViewAt(BPoint where);  // deepest shown descendant (or this) at a point of this view
  void DrawTree(BRect updateInHost);
  void InvalidateInParent(BRect frame);
  BView* FindDescendant(const char* name) const;
  bool HandleViewScripting(BMessage* message);

  BRect fFrame;
  BView* fParent = nullptr;
  std::vector<BView*> fChildren;
  ViewHost* fHost = nullptr;
  uint32 fResizingMode;
  uint32 fFlags;
  bool fHidden = false;
  rgb_color fViewColor;
  rgb_color fHighColor;
  rgb_color fLowColor;
  float fPenSize = 1.0f;
  cap_mode fLineCap = B_BUTT_CAP;
  join_mode fLineJoin = B_MITER_JOIN;
  float fMiterLimit = B_DEFAULT_MITER_LIMIT;
  drawing_mode fDrawingMode = B_OP_COPY;
  source_alpha fSourceAlpha = B_PIXEL_ALPHA;
  alpha_function fAlphaFunction = B_ALPHA_OVERLAY;
  BPoint fPenLocation;
  BFont fFont;
  uint32 fEventMask = 0;
  uint32 fEventOptions = 0;
  std::string fToolTip;
};
