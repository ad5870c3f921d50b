/*
 * Keeps a tree of rectangles, where a view stores its frame in its parent's coordinates and
 * reaches host coordinates by adding up the frame origins along the parent chain. Attach and
 * Detach walk a subtree to set and clear the shared host pointer; without a host a view keeps its
 * state but neither paints nor reports damage. Moving, resizing, showing and hiding pass the
 * damaged area to the host, and DrawTree repaints such an area from parent to children. Drawing
 * calls end in a short-lived ViewPainter and give up when it is not valid. Scripting messages are
 * first resolved to a view, then answered there or passed upwards.
 */
#include <Bitmap.h>
#include <Message.h>
#include <View.h>
#include <Window.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "interface/ScreenLink.h"
#include "interface/Scripting.h"
#include "interface/ViewHost.h"
#include "interface/ViewPainter.h"

namespace {

// Puts swapped edges in order, so (9, 0, 0, 5) becomes (0, 0, 9, 5). DrawBitmap therefore treats a
// flipped rectangle as a plain one and does not mirror the image.
BRect sorted(BRect r)
{
  return BRect(std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
               std::max(r.top, r.bottom));
}

BRect triangle_bounds(BPoint a, BPoint b, BPoint c)
{
  return BRect(std::min({a.x, b.x, c.x}), std::min({a.y, b.y, c.y}), std::max({a.x, b.x, c.x}),
               std::max({a.y, b.y, c.y}));
}

}  // namespace

// Rounds the four edges separately, so the width follows from the rounded edges: left 0.4 and
// right 9.6 give 0 and 10. MoveTo and ResizeTo round as well, which keeps fFrame on whole pixels.
BView::BView(BRect frame, const char* name, uint32 resizingMode, uint32 flags)
    : BHandler(name),
      fFrame(std::round(frame.left), std::round(frame.top), std::round(frame.right),
             std::round(frame.bottom)),
      fResizingMode(resizingMode),
      fFlags(flags),
      fViewColor(make_color(255, 255, 255)),
      fHighColor(make_color(0, 0, 0)),
      fLowColor(make_color(255, 255, 255)),
      fFont(*be_plain_font)
{
}

// Leaves the parent first. The derived part is already gone by then, so the detach hooks called on
// this view are BView's empty ones; an override in a subclass does not run.
BView::~BView()
{
  if (fParent != nullptr)
    RemoveSelf();
  // A parent owns its children. RemoveChild clears the child's fParent before the delete, so the
  // child's own destructor does not try to remove it from this list again.
  while (!fChildren.empty()) {
    BView* child = fChildren.back();
    RemoveChild(child);
    delete child;
  }
}

// Hooks do nothing by default.
void BView::AttachedToWindow() {}
void BView::AllAttached() {}
void BView::DetachedFromWindow() {}
void BView::AllDetached() {}
void BView::Draw(BRect) {}
void BView::DrawAfterChildren(BRect) {}
void BView::FrameMoved(BPoint) {}
void BView::FrameResized(float, float) {}
void BView::MouseDown(BPoint) {}
void BView::MouseUp(BPoint) {}
void BView::MouseMoved(BPoint, uint32, const BMessage*) {}
void BView::KeyDown(const char*, int32) {}
void BView::KeyUp(const char*, int32) {}
void BView::WindowActivated(bool) {}
void BView::Pulse() {}

// Without a window the request is dropped, not remembered: calling this before the view is
// attached has no effect.
void BView::MakeFocus(bool focus)
{
  BWindow* window = Window();
  if (window != nullptr)
    window->SetFocus(this, focus);
}

bool BView::IsFocus() const
{
  BWindow* window = Window();
  return window != nullptr && window->fFocus == this;
}

// ---- hierarchy

void BView::AddChild(BView* child, BView* before)
{
  // A view that already has a parent is ignored, so moving it to another parent takes a
  // RemoveChild first.
  if (child == nullptr || child->fParent != nullptr || child == this)
    return;
  // A null `before`, or one that is not a child of this view, means the end of the list. Later
  // children are painted over earlier ones and are hit first by ViewAt, so the end is the front.
  auto at = fChildren.end();
  if (before != nullptr) {
    for (auto it = fChildren.begin(); it != fChildren.end(); ++it) {
      if (*it == before) {
        at = it;
        break;
      }
    }
  }
  fChildren.insert(at, child);
  child->fParent = this;
  // The child is linked in both directions before it is attached, because its hooks may already
  // ask for siblings or invalidate. Under a parent without a host it waits until Attach reaches
  // that parent.
  if (fHost != nullptr) {
    child->Attach(fHost);
    child->Invalidate();
  }
}

// Unlinks the child without deleting it, so the caller owns it afterwards. Returns false for null
// or for a view that is not a direct child.
bool BView::RemoveChild(BView* child)
{
  if (child == nullptr || child->fParent != this)
    return false;
  // Must run while fParent and the host are still set: the damage is reported through the parent,
  // and the detach hooks can still look up the tree.
  if (fHost != nullptr) {
    child->InvalidateInParent(child->fFrame);
    child->Detach();
  }
  // The position is looked up only now, since the detach hooks may have changed the list.
  for (auto it = fChildren.begin(); it != fChildren.end(); ++it) {
    if (*it == child) {
      fChildren.erase(it);
      break;
    }
  }
  child->fParent = nullptr;
  return true;
}

bool BView::RemoveSelf()
{
  if (fParent == nullptr)
    return false;
  return fParent->RemoveChild(this);
}

BView* BView::ChildAt(int32 index) const
{
  if (index < 0 || index >= CountChildren())
    return nullptr;
  return fChildren[index];
}

BView* BView::NextSibling() const
{
  if (fParent == nullptr)
    return nullptr;
  auto& siblings = fParent->fChildren;
  for (size_t i = 0; i + 1 < siblings.size(); i++) {
    if (siblings[i] == this)
      return siblings[i + 1];
  }
  return nullptr;
}

BView* BView::PreviousSibling() const
{
  if (fParent == nullptr)
    return nullptr;
  auto& siblings = fParent->fChildren;
  for (size_t i = 1; i < siblings.size(); i++) {
    if (siblings[i] == this)
      return siblings[i - 1];
  }
  return nullptr;
}

// Null while detached, and also when the host itself has no window.
BWindow* BView::Window() const
{
  return fHost != nullptr ? fHost->Window() : nullptr;
}

BView* BView::FindView(const char* name) const
{
  if (name == nullptr)
    return nullptr;
  if (strcmp(Name(), name) == 0)
    return const_cast<BView*>(this);
  return FindDescendant(name);
}

// Checks the direct children before descending, so a child wins over a deeper view of the same
// name. Below that the search finishes one child's whole subtree before the next, so a deep match
// under the first child beats a shallower one under the second.
BView* BView::FindDescendant(const char* name) const
{
  for (BView* child : fChildren) {
    if (strcmp(child->Name(), name) == 0)
      return child;
  }
  for (BView* child : fChildren) {
    if (BView* found = child->FindDescendant(name))
      return found;
  }
  return nullptr;
}

// The host is set and the handler registered before the hook runs, so AttachedToWindow can use
// Window(). That hook runs from parent to child, while AllAttached runs once the subtree below is
// attached.
void BView::Attach(ViewHost* host)
{
  fHost = host;
  if (BWindow* window = host->Window())
    window->AddHandler(this);
  AttachedToWindow();
  for (BView* child : fChildren) child->Attach(host);
  AllAttached();
}

// Mirrors Attach, with fHost kept until the end so that both hooks can still use Window(). When a
// view's AllDetached runs, its children have already lost their host.
void BView::Detach()
{
  if (fHost == nullptr)
    return;
  DetachedFromWindow();
  for (BView* child : fChildren) child->Detach();
  AllDetached();
  // Undoes the AddHandler of Attach. The window is reached through fHost, so this has to come
  // before the pointer is cleared.
  if (BWindow* window = fHost->Window()) {
    window->ViewDetaching(this);
    window->RemoveHandler(this);
  }
  fHost = nullptr;
}

// ---- geometry

BRect BView::Bounds() const
{
  // The origin is fixed at (0, 0), and edges name pixels: a frame of (10, 10, 19, 19) gives (0, 0,
  // 9, 9), which is 10 pixels each way.
  return BRect(0, 0, fFrame.Width(), fFrame.Height());
}

void BView::MoveTo(BPoint where)
{
  where = BPoint(std::round(where.x), std::round(where.y));
  // Compared after rounding, so a move from 10 to 10.4 counts as no move: no damage and no hook.
  if (where == fFrame.LeftTop())
    return;
  BRect old = fFrame;
  fFrame.OffsetTo(where);
  // Both places need repainting: the old one to show what was beneath, the new one to show the
  // view.
  InvalidateInParent(old);
  InvalidateInParent(fFrame);
  if (fHost != nullptr && (fFlags & B_FRAME_EVENTS) != 0)
    FrameMoved(where);
}

void BView::MoveBy(float dx, float dy)
{
  // The sum is rounded by MoveTo and the fraction is lost, so repeated steps of 0.4 from 10 stay
  // at 10.
  MoveTo(fFrame.LeftTop() + BPoint(dx, dy));
}

void BView::ResizeTo(float width, float height)
{
  width = std::round(width);
  height = std::round(height);
  // The differences are taken from the rounded size before fFrame changes, because the children
  // need them to follow the edges.
  float dw = width - fFrame.Width(), dh = height - fFrame.Height();
  if (dw == 0 && dh == 0)
    return;
  BRect old = fFrame;
  fFrame.right = fFrame.left + width;
  fFrame.bottom = fFrame.top + height;
  // Runs after fFrame has its new size, so damage reported by the children is clipped to the new
  // bounds. A child that changes size passes its own difference on to its children.
  for (BView* child : fChildren) child->ParentResized(dw, dh);
  InvalidateInParent(old);
  InvalidateInParent(fFrame);
  if (fHost != nullptr && (fFlags & B_FRAME_EVENTS) != 0)
    FrameResized(width, height);
}

void BView::ResizeBy(float dw, float dh)
{
  ResizeTo(fFrame.Width() + dw, fFrame.Height() + dh);
}

// Moves the four edges independently, by one nibble of the resizing mode each. With dw = 10,
// B_FOLLOW_LEFT_RIGHT (0x1020) leaves the left edge and moves the right one by 10, so the view
// widens; B_FOLLOW_RIGHT (0x2020) moves both by 10 and keeps the width.
void BView::ParentResized(float dw, float dh)
{
  auto follow = [](uint32 rule, float delta) -> float {
    switch (rule) {
      case 2:
        return delta;
      case 3:
        // Rounding keeps centred edges on whole pixels. Opposite edges with this rule get the same
        // shift, so the size holds: a delta of 5 moves both by 3.
        return std::round(delta / 2);
      default:
        return 0;
    }
  };
  BRect frame = fFrame;
  frame.left += follow((fResizingMode >> 12) & 0xf, dw);
  frame.top += follow((fResizingMode >> 8) & 0xf, dh);
  frame.right += follow((fResizingMode >> 4) & 0xf, dw);
  frame.bottom += follow(fResizingMode & 0xf, dh);
  // The target was worked out on a copy, so it survives the change MoveTo makes to fFrame. Using
  // MoveTo and ResizeTo brings the damage reports, the frame hooks and the resizing of
  // grandchildren.
  if (frame.LeftTop() != fFrame.LeftTop())
    MoveTo(frame.LeftTop());
  if (frame.Width() != fFrame.Width() || frame.Height() != fFrame.Height())
    ResizeTo(frame.Width(), frame.Height());
}

// Does not repaint. The drawing flags take effect at the next DrawTree, B_FRAME_EVENTS at the next
// move or resize.
void BView::SetFlags(uint32 flags)
{
  fFlags = flags;
}

void BView::Show()
{
  if (!fHidden)
    return;
  fHidden = false;
  InvalidateInParent(fFrame);
}

void BView::Hide()
{
  if (fHidden)
    return;
  // The parent reports the damage, so the area is clipped by the parent's visibility and does not
  // depend on this view's own flag.
  InvalidateInParent(fFrame);
  fHidden = true;
  // The window gets the same notice as for a detach, although the view stays attached and keeps
  // its host.
  if (BWindow* window = Window())
    window->ViewDetaching(this);
}

bool BView::IsHidden() const
{
  for (const BView* view = this; view != nullptr; view = view->fParent) {
    if (view->fHidden)
      return true;
  }
  return false;
}

// Adds the frame origins up to and including the topmost view. A view at (5, 5) in a parent at
// (10, 20), under a top view at (0, 0), starts at (15, 25).
BPoint BView::OriginInHost() const
{
  BPoint origin;
  for (const BView* view = this; view != nullptr; view = view->fParent) origin += view->fFrame.LeftTop();
  return origin;
}

// Clips the bounds by those of the ancestors and by the canvas. Siblings lying on top are not
// subtracted. A hidden or detached view gives an invalid rectangle, so callers must test IsValid.
BRect BView::VisibleRectInHost() const
{
  if (fHost == nullptr || IsHidden())
    return BRect();
  BRect visible = Bounds().OffsetByCopy(OriginInHost());
  for (const BView* view = fParent; view != nullptr; view = view->fParent)
    visible = visible & view->Bounds().OffsetByCopy(view->OriginInHost());
  return visible & fHost->GetCanvasBounds();
}

bool BView::CanDraw() const
{
  return fHost != nullptr && fHost->IsLockedByCaller() && !IsHidden();
}

// Takes the point in this view's coordinates. Children are tried from last to first, the reverse
// of painting, so the one on top wins. The bounds test comes first, so a part of a child that
// sticks out of its parent cannot be hit.
BView* BView::ViewAt(BPoint where)
{
  if (fHidden || !Bounds().Contains(where))
    return nullptr;
  for (auto it = fChildren.rbegin(); it != fChildren.rend(); ++it) {
    BView* child = *it;
    if (BView* found = child->ViewAt(where - child->fFrame.LeftTop()))
      return found;
  }
  return this;
}

// ---- conversions

void BView::ConvertToParent(BPoint* point) const
{
  *point += fFrame.LeftTop();
}
BPoint BView::ConvertToParent(BPoint point) const
{
  return point + fFrame.LeftTop();
}
void BView::ConvertFromParent(BPoint* point) const
{
  *point -= fFrame.LeftTop();
}
BPoint BView::ConvertFromParent(BPoint point) const
{
  return point - fFrame.LeftTop();
}
void BView::ConvertToParent(BRect* rect) const
{
  rect->OffsetBy(fFrame.LeftTop());
}
BRect BView::ConvertToParent(BRect rect) const
{
  return rect.OffsetByCopy(fFrame.LeftTop());
}
void BView::ConvertFromParent(BRect* rect) const
{
  rect->OffsetBy(-fFrame.LeftTop());
}
BRect BView::ConvertFromParent(BRect rect) const
{
  return rect.OffsetByCopy(-fFrame.LeftTop());
}

// Goes through host coordinates and then adds the window's position. Without a window the result
// stays in host coordinates.
BPoint BView::ConvertToScreen(BPoint point) const
{
  point += OriginInHost();
  if (BWindow* window = Window())
    point += window->Frame().LeftTop();
  return point;
}

BPoint BView::ConvertFromScreen(BPoint point) const
{
  point -= OriginInHost();
  if (BWindow* window = Window())
    point -= window->Frame().LeftTop();
  return point;
}

void BView::ConvertToScreen(BPoint* point) const
{
  *point = ConvertToScreen(*point);
}
void BView::ConvertFromScreen(BPoint* point) const
{
  *point = ConvertFromScreen(*point);
}

BRect BView::ConvertToScreen(BRect rect) const
{
  BPoint offset = ConvertToScreen(B_ORIGIN);
  return rect.OffsetByCopy(offset);
}

// Converting the origin gives the negative screen position, which then serves as the offset: for a
// view at (100, 50) on screen it is (-100, -50).
BRect BView::ConvertFromScreen(BRect rect) const
{
  BPoint offset = ConvertFromScreen(B_ORIGIN);
  return rect.OffsetByCopy(offset);
}

void BView::ConvertToScreen(BRect* rect) const
{
  *rect = ConvertToScreen(*rect);
}
void BView::ConvertFromScreen(BRect* rect) const
{
  *rect = ConvertFromScreen(*rect);
}

// ---- state

void BView::SetViewColor(rgb_color color)
{
  // DrawTree paints this colour as the background, so a change needs a repaint; setting the same
  // colour again costs none.
  if (color == fViewColor)
    return;
  fViewColor = color;
  Invalidate();
}

// Affects later drawing only; unlike the view colour it causes no repaint.
void BView::SetHighColor(rgb_color color)
{
  fHighColor = color;
}
void BView::SetLowColor(rgb_color color)
{
  fLowColor = color;
}

void BView::SetLineMode(cap_mode lineCap, join_mode lineJoin, float miterLimit)
{
  fLineCap = lineCap;
  fLineJoin = lineJoin;
  fMiterLimit = miterLimit;
}

void BView::SetBlendingMode(source_alpha srcAlpha, alpha_function alphaFunc)
{
  fSourceAlpha = srcAlpha;
  fAlphaFunction = alphaFunc;
}

void BView::GetBlendingMode(source_alpha* srcAlpha, alpha_function* alphaFunc) const
{
  if (srcAlpha != nullptr)
    *srcAlpha = fSourceAlpha;
  if (alphaFunc != nullptr)
    *alphaFunc = fAlphaFunction;
}

void BView::SetFont(const BFont* font, uint32 mask)
{
  if (font != nullptr)
    fFont.SetFrom(*font, mask);
}

void BView::SetFontSize(float size)
{
  fFont.SetSize(size);
}

// ---- drawing

void BView::StrokeLine(BPoint toPoint, pattern p)
{
  StrokeLine(fPenLocation, toPoint, p);
}

void BView::StrokeLine(BPoint start, BPoint end, pattern p)
{
  // The pen moves before the validity check, so a chain of lines keeps its positions even when
  // nothing can be painted. `start` is a copy and is not disturbed when it came from the pen.
  fPenLocation = end;
  ViewPainter painter(this);
  if (!painter.IsValid())
    return;
  painter.UseColor(p);
  painter.Line(start, end);
}

void BView::StrokeRect(BRect rect, pattern p)
{
  ViewPainter painter(this);
  if (!painter.IsValid())
    return;
  painter.UseColor(p);
  painter.StrokeRect(rect);
}

void BView::FillRect(BRect rect, pattern p)
{
  ViewPainter painter(this);
  if (!painter.IsValid())
    return;
  painter.UseColor(p);
  painter.FillRect(rect);
}

// Reuses FillRect by switching the mode for one call. The field is set directly, so an override of
// SetDrawingMode does not see the temporary change, and the caller's mode is put back.
void BView::InvertRect(BRect rect)
{
  drawing_mode mode = fDrawingMode;
  fDrawingMode = B_OP_INVERT;
  FillRect(rect);
  fDrawingMode = mode;
}

void BView::StrokeRoundRect(BRect rect, float xRadius, float yRadius, pattern p)
{
  ViewPainter painter(this);
  if (!painter.IsValid() || !rect.IsValid())
    return;
  painter.UseColor(p);
  painter.UseStroke();
  double l = painter.X(rect.left), t = painter.Y(rect.top);
  double r = painter.X(rect.right), b = painter.Y(rect.bottom);
  // The half pixel puts the path on pixel centres. With l = 0, r = 9 and a pen of 1, it runs from
  // 0.5 to 9.5 and the stroke covers 0 to 10, exactly pixels 0 to 9.
  painter.RoundRectPath(l + 0.5, t + 0.5, r - l, b - t, xRadius, yRadius);
  cairo_stroke(painter.Cairo());
}

void BView::FillRoundRect(BRect rect, float xRadius, float yRadius, pattern p)
{
  ViewPainter painter(this);
  if (!painter.IsValid() || !rect.IsValid())
    return;
  painter.UseColor(p);
  double l = painter.X(rect.left), t = painter.Y(rect.top);
  double r = painter.X(rect.right), b = painter.Y(rect.bottom);
  // The right and bottom edges name pixels that belong to the shape, hence the + 1: l = 0 and r =
  // 9 fill a width of 10.
  painter.RoundRectPath(l, t, r - l + 1, b - t + 1, xRadius, yRadius);
  cairo_fill(painter.Cairo());
}

void BView::StrokeEllipse(BRect rect, pattern p)
{
  StrokeArc(rect, 0, 360, p);
}

void BView::StrokeEllipse(BPoint center, float xRadius, float yRadius, pattern p)
{
  // Since edges name pixels, a centre of 10 and a radius of 5 give edges 5 and 15, which is 11
  // pixels across.
  StrokeEllipse(BRect(center.x - xRadius, center.y - yRadius, center.x + xRadius, center.y + yRadius), p);
}

void BView::FillEllipse(BRect rect, pattern p)
{
  ViewPainter painter(this);
  if (!painter.IsValid() || !rect.IsValid())
    return;
  painter.UseColor(p);
  double l = painter.X(rect.left), t = painter.Y(rect.top);
  double r = painter.X(rect.right), b = painter.Y(rect.bottom);
  // Includes the last pixel too: l = 0 and r = 9 give centre 5 and radius 5, so the ellipse spans
  // 0 to 10.
  painter.EllipsePath((l + r + 1) / 2, (t + b + 1) / 2, (r - l + 1) / 2, (b - t + 1) / 2);
  cairo_fill(painter.Cairo());
}

void BView::FillEllipse(BPoint center, float xRadius, float yRadius, pattern p)
{
  FillEllipse(BRect(center.x - xRadius, center.y - yRadius, center.x + xRadius, center.y + yRadius), p);
}

void BView::StrokeArc(BRect rect, float startAngle, float arcAngle, pattern p)
{
  ViewPainter painter(this);
  if (!painter.IsValid() || !rect.IsValid())
    return;
  painter.UseColor(p);
  painter.Arc(rect, startAngle, arcAngle, false);
}

void BView::StrokeArc(BPoint center, float xRadius, float yRadius, float startAngle, float arcAngle,
                      pattern p)
{
  StrokeArc(BRect(center.x - xRadius, center.y - yRadius, center.x + xRadius, center.y + yRadius), startAngle,
            arcAngle, p);
}

void BView::FillArc(BRect rect, float startAngle, float arcAngle, pattern p)
{
  ViewPainter painter(this);
  if (!painter.IsValid() || !rect.IsValid())
    return;
  painter.UseColor(p);
  painter.Arc(rect, startAngle, arcAngle, true);
}

void BView::FillArc(BPoint center, float xRadius, float yRadius, float startAngle, float arcAngle, pattern p)
{
  FillArc(BRect(center.x - xRadius, center.y - yRadius, center.x + xRadius, center.y + yRadius), startAngle,
          arcAngle, p);
}

void BView::StrokeTriangle(BPoint p1, BPoint p2, BPoint p3, pattern p)
{
  StrokeTriangle(p1, p2, p3, triangle_bounds(p1, p2, p3), p);
}

// The rectangle has no effect on the result; the triangle is drawn as a closed polygon of three
// points.
void BView::StrokeTriangle(BPoint p1, BPoint p2, BPoint p3, BRect, pattern p)
{
  BPoint points[3] = {p1, p2, p3};
  StrokePolygon(points, 3, true, p);
}

void BView::FillTriangle(BPoint p1, BPoint p2, BPoint p3, pattern p)
{
  FillTriangle(p1, p2, p3, triangle_bounds(p1, p2, p3), p);
}

void BView::FillTriangle(BPoint p1, BPoint p2, BPoint p3, BRect, pattern p)
{
  BPoint points[3] = {p1, p2, p3};
  FillPolygon(points, 3, p);
}

void BView::StrokePolygon(const BPoint* points, int32 count, bool closed, pattern p)
{
  ViewPainter painter(this);
  if (!painter.IsValid() || points == nullptr)
    return;
  painter.UseColor(p);
  painter.StrokePolygon(points, count, closed);
}

void BView::FillPolygon(const BPoint* points, int32 count, pattern p)
{
  ViewPainter painter(this);
  if (!painter.IsValid() || points == nullptr)
    return;
  painter.UseColor(p);
  painter.FillPolygon(points, count);
}

void BView::DrawString(const char* string)
{
  DrawString(string, fPenLocation);
}

void BView::DrawString(const char* string, int32 length)
{
  DrawString(string, length, fPenLocation);
}

void BView::DrawString(const char* string, BPoint baseline)
{
  // strlen must not see a null string; the overload called here returns on null without moving the
  // pen.
  DrawString(string, string != nullptr ? int32(strlen(string)) : 0, baseline);
}

void BView::DrawString(const char* string, int32 length, BPoint baseline)
{
  if (string == nullptr)
    return;
  // The length counts bytes and is cut at the terminator: 10 for "abc" becomes 3, and a negative
  // length becomes 0.
  length = int32(strnlen(string, size_t(std::max<int32>(length, 0))));
  ViewPainter painter(this);
  if (!painter.IsValid()) {
    // Even when nothing can be painted the pen advances by the measured width, so text that
    // continues from the pen keeps its place.
    fPenLocation = baseline + BPoint(fFont.StringWidth(string, length), 0);
    return;
  }
  painter.UseColor(fHighColor, false);
  float width = painter.Text(string, length, baseline);
  fPenLocation = baseline + BPoint(width, 0);
}

void BView::DrawBitmap(const BBitmap* bitmap)
{
  DrawBitmap(bitmap, fPenLocation);
}

void BView::DrawBitmap(const BBitmap* bitmap, BPoint where)
{
  if (bitmap == nullptr)
    return;
  BRect bounds = bitmap->Bounds();
  // The destination has the size of the source, so the bitmap is not scaled.
  DrawBitmap(bitmap, bounds, bounds.OffsetToCopy(where));
}

void BView::DrawBitmap(const BBitmap* bitmap, BRect destination)
{
  if (bitmap == nullptr)
    return;
  DrawBitmap(bitmap, bitmap->Bounds(), destination);
}

void BView::DrawBitmap(const BBitmap* bitmap, BRect source, BRect destination)
{
  ViewPainter painter(this);
  if (!painter.IsValid() || bitmap == nullptr)
    return;
  // The source is made relative to the bitmap's top left corner: with bounds starting at (10, 10),
  // a source at (12, 10) becomes (2, 0).
  painter.Bitmap(bitmap, sorted(source).OffsetByCopy(-bitmap->Bounds().LeftTop()), sorted(destination));
}

// ---- updates

void BView::Invalidate()
{
  Invalidate(Bounds());
}

void BView::Invalidate(BRect rect)
{
  if (fHost == nullptr || !rect.IsValid())
    return;
  // Moves the rectangle to host coordinates and clips it. For a view at x = 95 on a canvas ending
  // at pixel 99, columns 0 to 9 become 95 to 104 and are cut to 95 to 99.
  BRect area = rect.OffsetByCopy(OriginInHost()) & VisibleRectInHost();
  if (area.IsValid())
    fHost->Invalidate(area);
}

// Takes a rectangle in the parent's coordinates, so it can name an area the view has already left.
// A view without a parent reports nothing.
void BView::InvalidateInParent(BRect frame)
{
  if (fHost == nullptr)
    return;
  if (fParent != nullptr)
    fParent->Invalidate(frame);
}

void BView::DrawTree(BRect updateInHost)
{
  if (fHidden)
    return;
  BRect area = VisibleRectInHost() & updateInHost;
  if (!area.IsValid())
    return;
  // The host holds a single update rectangle, and nested calls for children replace it. Saving it
  // here and restoring it at the end lets the parent's DrawAfterChildren run with the parent's own
  // area.
  BRect saved = fHost->UpdateRect();
  bool wasInUpdate = fHost->InUpdate();
  fHost->BeginUpdate(area);
  BRect local = area.OffsetByCopy(-OriginInHost());
  // A transparent view skips the background, so what the parent painted stays visible.
  if (fViewColor != B_TRANSPARENT_COLOR) {
    ViewPainter painter(this);
    if (painter.IsValid()) {
      painter.UseColor(fViewColor, true);
      // Replaces the pixels, alpha included, instead of blending the colour with the old contents.
      // The painter goes out of scope before Draw runs.
      cairo_set_operator(painter.Cairo(), CAIRO_OPERATOR_SOURCE);
      painter.FillRect(local);
    }
  }
  if ((fFlags & B_WILL_DRAW) != 0)
    Draw(local);
  // Loops by index and reads the size again at each step, because a Draw hook may change the child
  // list, which would invalidate an iterator. Children get the full update area and clip it
  // themselves.
  for (size_t i = 0; i < fChildren.size(); i++) fChildren[i]->DrawTree(updateInHost);
  if ((fFlags & B_DRAW_ON_CHILDREN) != 0)
    DrawAfterChildren(local);
  if (wasInUpdate)
    fHost->BeginUpdate(saved);
  else
    fHost->EndUpdate();
}

void BView::Sync() const
{
  if (BWindow* window = Window())
    window->Sync();
}

// ---- input

void BView::GetMouse(BPoint* location, uint32* buttons, bool checkQueue)
{
  BPoint where;
  uint32 pressed = 0;
  BWindow* window = Window();
  // Starts with the state of the message being handled; with checkQueue and a window, the screen
  // link may then put in a newer one. Both are in host coordinates until the origin is subtracted
  // below.
  if (fHost != nullptr)
    fHost->CurrentMouse(&where, &pressed);
  if (window != nullptr && checkQueue)
    window->fScreen->LatestPointer(&where, &pressed);
  if (location != nullptr)
    *location = where - OriginInHost();
  if (buttons != nullptr)
    *buttons = pressed;
}

// Only stores the values, without checking them, and so returns B_OK for a detached view as well.
status_t BView::SetMouseEventMask(uint32 mask, uint32 options)
{
  fEventMask = mask;
  fEventOptions = options;
  return B_OK;
}

void BView::SetToolTip(const char* text)
{
  fToolTip = text != nullptr ? text : "";
}

// ---- messages and scripting

void BView::MessageReceived(BMessage* message)
{
  // Frame and Hidden are tried first, then the general view properties. What neither handles is
  // refused or sent upwards below.
  if (message->HasSpecifiers() && HandleViewScripting(message))
    return;
  bool scripting = message->what == B_GET_PROPERTY || message->what == B_SET_PROPERTY ||
                   message->what == B_EXECUTE_PROPERTY;
  if (scripting && BPrivate::scripting::HandleView(this, message))
    return;
  // A parent must not answer for a property of its child.
  if (scripting && message->HasSpecifiers()) {
    BMessage reply(B_MESSAGE_NOT_UNDERSTOOD);
    reply.AddInt32("error", B_BAD_SCRIPT_SYNTAX);
    reply.AddString("message", "Didn't understand the specifier(s)");
    message->SendReply(&reply);
    return;
  }
  // The host's top view is skipped, so a view directly beneath it hands the message to the window.
  // A detached view has no top view to compare with and passes the message to its parent.
  if (fParent != nullptr && fParent != (fHost ? fHost->TopView() : nullptr)) {
    fParent->MessageReceived(message);
    return;
  }
  if (BWindow* window = Window()) {
    window->MessageReceived(message);
    return;
  }
  BHandler::MessageReceived(message);
}

// Hides the host's own top view, so callers see the views placed directly in a window or bitmap as
// having no parent.
BView* BView::Parent() const
{
  if (fHost != nullptr && fParent == fHost->TopView())
    return nullptr;
  return fParent;
}

BHandler* BView::ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier, int32 what,
                                  const char* property)
{
  // The specifier stays on the message, because HandleViewScripting reads it again to learn which
  // property is meant.
  if (property != nullptr && what == B_DIRECT_SPECIFIER &&
      (strcmp(property, "Frame") == 0 || strcmp(property, "Hidden") == 0))
    return this;
  if (property != nullptr && strcmp(property, "View") == 0) {
    BView* child = nullptr;
    const char* name = nullptr;
    int32 childIndex;
    // A name is searched through all descendants, an index only among the direct children.
    if (what == B_NAME_SPECIFIER && specifier->FindString("name", &name) == B_OK)
      child = FindDescendant(name);
    else if (what == B_INDEX_SPECIFIER && specifier->FindInt32("index", &childIndex) == B_OK)
      child = ChildAt(childIndex);
    if (child != nullptr) {
      // The "View" specifier is used up here, so the child goes on with the next one: for the
      // Frame of a named view, the child then resolves "Frame".
      message->PopSpecifier();
      return child;
    }
    // The sender gets its error from here, and the null result means that no handler is left to
    // receive the message.
    BMessage reply(B_MESSAGE_NOT_UNDERSTOOD);
    reply.AddInt32("error", B_NAME_NOT_FOUND);
    reply.AddString("message", "no such view");
    message->SendReply(&reply);
    return nullptr;
  }
  if (BPrivate::scripting::KeepsAtView(this, message, what, property))
    return this;
  return BHandler::ResolveSpecifier(message, index, specifier, what, property);
}

status_t BView::GetSupportedSuites(BMessage* data)
{
  data->AddString("suites", "suite/vnd.Be-view");
  return BHandler::GetSupportedSuites(data);
}

// Returns false when there is no current specifier or it names no property, which lets
// MessageReceived try its next step.
bool BView::HandleViewScripting(BMessage* message)
{
  int32 index, what;
  BMessage specifier;
  const char* property = nullptr;
  if (message->GetCurrentSpecifier(&index, &specifier, &what, &property) != B_OK || property == nullptr)
    return false;
  return BPrivate::scripting::HandleFrameOrHidden(this, message, property);
}
