// SPDX-License-Identifier: GPL-3.0-or-later
// The frame: drawing order and blending, redraw of a control's area, hit
// testing, keyboard focus and tab, switch clicks and window events.
#include <gtest/gtest.h>

#include "gui/CAnimKnob.h"
#include "gui/CBitmap.h"
#include "gui/COnOffButton.h"
#include "tests/support/FrameFixture.h"
#include "tests/support/TestImages.h"

using guitest::Journal;
using testimages::pixelAt;

namespace {

// An image of one premultiplied colour.
CBitmap* solidImage(int width, int height, std::uint32_t colour) {
  // The caller gets a new image and, as the tests below do, calls forget on it once a frame or
  // control has been handed it.
  return new CBitmap(gui::PixelImage(width, height, colour));
}

// Two stacked halves: upper red, lower green, both opaque.
CBitmap* twoStateImage(int width, int height) {
  // The picture is twice the given height: the constructor fills all of it red, then the loop
  // turns rows height..2*height-1 green, so for height 20 rows 20..39 are green.
  gui::PixelImage image(width, 2 * height, 0xffff0000u);
  for (int y = height; y < 2 * height; ++y)
    for (int x = 0; x < width; ++x) image.at(x, y) = 0xff00ff00u;
  return new CBitmap(std::move(image));
}

// A film strip of 63 sub-images of 10 x 10 whose red channel is the index.
CBitmap* filmStrip() {
  // Row y belongs to sub-image y / 10, so row 315 is in sub-image 31 and carries red 31; the 630
  // rows give 63 sub-images of 10 rows.
  gui::PixelImage image(10, 630);
  for (int y = 0; y < 630; ++y)
    for (int x = 0; x < 10; ++x) image.at(x, y) = 0xff000000u | (static_cast<std::uint32_t>(y / 10) << 16);
  return new CBitmap(std::move(image));
}

// The members windows and journal are declared before frame, so they are built before it and
// destroyed after it; the frame is given the journal's address and may write to it up to its own
// destruction.
class FrameTest : public ::testing::Test {
protected:
  FrameTest() {
    auto* background = solidImage(100, 60, 0xff0000ffu);  // opaque blue
    frame = std::make_unique<CFrame>(CRect{0, 0, 100, 60}, nullptr, &journal);
    frame->setBackground(background);
    background->forget();
    // Read once the frame exists; the tests later check presented areas and queue window events
    // through this pointer.
    window = guitest::lastOffscreenWindow;
  }

  guitest::OffscreenWindows windows;
  Journal journal;
  std::unique_ptr<CFrame> frame;
  gui::OffscreenWindow* window = nullptr;
};

// Point (25, 15) lies in both switches, (35, 15) only in the upper one, (15, 15) only in the lower
// one.
TEST_F(FrameTest, DrawsBackgroundOpaqueAndBlendsControlsInOrder) {
  auto* halfWhite = solidImage(20, 40, 0x80808080u);  // white at alpha 128
  auto* red = twoStateImage(20, 20);
  auto* lower = new COnOffButton(CRect::fromOriginAndSize(10, 10, 20, 20), &journal, 1, red);
  auto* upper = new COnOffButton(CRect::fromOriginAndSize(20, 10, 20, 20), &journal, 2, halfWhite);
  red->forget();
  halfWhite->forget();
  frame->addView(lower);
  frame->addView(upper);
  frame->idle();

  EXPECT_EQ(pixelAt(frame->picture(), 5, 5), 0xff0000ffu);    // background
  EXPECT_EQ(pixelAt(frame->picture(), 15, 15), 0xffff0000u);  // switch at 0: upper (red) image
  // Half-transparent white over red, and over the blue background.
  EXPECT_EQ(pixelAt(frame->picture(), 25, 15), 0xffff8080u);
  // The same blend over blue: 128 + 255 * 127 / 255 = 255 in the blue channel, 128 in red and
  // green.
  EXPECT_EQ(pixelAt(frame->picture(), 35, 15), 0xff8080ffu);
  // Right and bottom edges are not drawn.
  EXPECT_EQ(pixelAt(frame->picture(), 40, 15), 0xff0000ffu);
  EXPECT_EQ(pixelAt(frame->picture(), 15, 30), 0xff0000ffu);

  lower->setValue(0.3f);  // any value but 0 shows the lower image
  frame->idle();
  EXPECT_EQ(pixelAt(frame->picture(), 15, 15), 0xff00ff00u);
  // White at 128 over the green image now: 128 in red and blue, 255 in green.
  EXPECT_EQ(pixelAt(frame->picture(), 25, 15), 0xff80ff80u);  // the later control stays on top
}

TEST_F(FrameTest, KnobShowsTheSubImageOfItsValue) {
  auto* strip = filmStrip();
  // The pixel checked below, (55, 25), is the middle of this 10 x 10 knob, so it shows one
  // sub-image's colour.
  auto* knob = new CAnimKnob(CRect::fromOriginAndSize(50, 20, 10, 10), &journal, 0, 63, 10, strip);
  strip->forget();
  frame->addView(knob);
  const struct {
    float value;
    std::uint32_t red;
  } cases[] = {{0.0f, 0}, {0.5f, 31}, {1.0f, 62}, {-1.0f, 0}, {0.25f, 15}};
  for (const auto& c : cases) {
    knob->setValue(c.value);
    // Marked dirty too, so every case is redrawn whether or not setValue alone marks the knob.
    knob->setDirty();
    frame->idle();
    EXPECT_EQ(pixelAt(frame->picture(), 55, 25), 0xff000000u | (c.red << 16)) << c.value;
  }
}

TEST_F(FrameTest, IdleRedrawsOnlyTheAreasOfControlsThatNeedIt) {
  auto* a = new COnOffButton(CRect::fromOriginAndSize(0, 0, 10, 10), &journal, 1, nullptr);
  auto* b = new COnOffButton(CRect::fromOriginAndSize(50, 0, 10, 10), &journal, 2, nullptr);
  frame->addView(a);
  frame->addView(b);
  frame->idle();  // first idle draws everything
  // With nothing drawn yet the first idle presents the whole frame as a single area.
  ASSERT_EQ(window->presentedAreas(), (std::vector<CRect>{CRect{0, 0, 100, 60}}));
  window->clearPresented();

  frame->idle();
  // No control changed, so an idle presents nothing.
  EXPECT_TRUE(window->presentedAreas().empty());
  b->setValue(1.0f);
  frame->idle();
  // A changed value presents only that control's own rectangle, not the frame's.
  EXPECT_EQ(window->presentedAreas(), (std::vector<CRect>{b->getViewSize()}));
  window->clearPresented();
  a->setDirty();
  frame->idle();
  EXPECT_EQ(window->presentedAreas(), (std::vector<CRect>{a->getViewSize()}));
  // Drawing a dirty control clears its flag, so a second idle would present nothing.
  EXPECT_FALSE(a->isDirty());
}

TEST_F(FrameTest, OverlappingControlsThatChangeTogetherAreEachRedrawnWhole) {
  // Drawing the first control's area also draws the part of the second that
  // lies in it; the rest of the second must still be redrawn.
  auto* firstImage = twoStateImage(20, 20);
  auto* secondImage = twoStateImage(20, 20);
  auto* first = new COnOffButton(CRect::fromOriginAndSize(10, 10, 20, 20), &journal, 1, firstImage);
  auto* second = new COnOffButton(CRect::fromOriginAndSize(20, 10, 20, 20), &journal, 2, secondImage);
  firstImage->forget();
  secondImage->forget();
  frame->addView(first);
  frame->addView(second);
  frame->idle();
  // Before the change this point shows only the second switch's red upper half.
  ASSERT_EQ(pixelAt(frame->picture(), 35, 15), 0xffff0000u);

  first->setValue(1.0f);
  second->setValue(1.0f);
  frame->idle();
  EXPECT_EQ(pixelAt(frame->picture(), 15, 15), 0xff00ff00u);
  // x = 25 lies in both switches and must show green from either.
  EXPECT_EQ(pixelAt(frame->picture(), 25, 15), 0xff00ff00u);
  EXPECT_EQ(pixelAt(frame->picture(), 35, 15), 0xff00ff00u);
  EXPECT_FALSE(first->isDirty());
  EXPECT_FALSE(second->isDirty());
}

// Hit testing counts the right and bottom edges as inside, unlike drawing: (30, 24) hits the first
// control and (20, 45) the second, while (31, 20) and (20, 46) hit nothing.
TEST_F(FrameTest, PressGoesToTheLastAddedControlWithEdgesInside) {
  auto* first = new COnOffButton(CRect{10, 10, 30, 30}, &journal, 1, nullptr);
  auto* second = new COnOffButton(CRect{10, 25, 30, 45}, &journal, 2, nullptr);
  frame->addView(first);
  frame->addView(second);
  const struct {
    CPoint where;
    CView* view;
  } cases[] = {{{10, 10}, first},  {{30, 24}, first},   {{20, 25}, second}, {{20, 30}, second},
               {{20, 45}, second}, {{31, 20}, nullptr}, {{20, 46}, nullptr}};
  for (const auto& c : cases) EXPECT_EQ(frame->viewForPress(c.where), c.view) << c.where.x << "," << c.where.y;
}

TEST_F(FrameTest, SwitchClickTogglesShowsThenReports) {
  auto* button = new COnOffButton(CRect{10, 10, 30, 30}, &journal, 4, nullptr);
  frame->addView(button);
  const struct {
    float before;
    float after;
  } cases[] = {{0.0f, 1.0f}, {1.0f, 0.0f}, {0.7f, 1.0f}, {0.2f, 1.0f}, {1.5f, 0.0f}};
  for (const auto& c : cases) {
    button->setValue(c.before);
    journal.clear();
    frame->onMouseDown({20, 20}, kLButton);
    frame->onMouseUp({20, 20}, 0);
    EXPECT_EQ(button->getValue(), c.after) << c.before;
    // The journal is cleared before each click, so each click must log exactly these four entries
    // in this order.
    EXPECT_EQ(journal.entries, (std::vector<std::string>{"idle", "begin 4", "changed 4", "end 4"}));
  }
  // Switches ignore the wheel and keys, and take the focus only by a click.
  EXPECT_EQ(frame->getFocusView(), button);
  EXPECT_FALSE(frame->onWheel({20, 20}, 1.0f, 0));
  EXPECT_EQ(frame->onKeyDown(CKeyCode{0, kVirtKeyUp, 0}), kKeyNotHandled);
}

// Tab and shift-tab visit only the knobs, skipping the switch between them.
TEST_F(FrameTest, TabWalksTheKnobsInOrderAndAPressClearsTheFocus) {
  auto* knobA = new CAnimKnob(CRect{0, 0, 10, 10}, &journal, 0, 63, 10, nullptr);
  auto* button = new COnOffButton(CRect{20, 0, 30, 10}, &journal, 1, nullptr);
  auto* knobB = new CAnimKnob(CRect{40, 0, 50, 10}, &journal, 2, 63, 10, nullptr);
  frame->addView(knobA);
  frame->addView(button);
  frame->addView(knobB);
  const CKeyCode tab{0, kVirtKeyTab, 0};
  const CKeyCode backTab{0, kVirtKeyTab, kKeyModifierShift};
  EXPECT_EQ(frame->onKeyDown(tab), kKeyHandled);
  EXPECT_EQ(frame->getFocusView(), knobA);
  EXPECT_EQ(frame->onKeyDown(tab), kKeyHandled);
  EXPECT_EQ(frame->getFocusView(), knobB);
  // Past the last knob, tab leaves the focus empty and reports the key as not handled, so a host
  // may use it.
  EXPECT_EQ(frame->onKeyDown(tab), kKeyNotHandled);
  EXPECT_EQ(frame->getFocusView(), nullptr);
  // From no focus, shift-tab starts at the last knob.
  EXPECT_EQ(frame->onKeyDown(backTab), kKeyHandled);
  EXPECT_EQ(frame->getFocusView(), knobB);
  EXPECT_EQ(frame->onKeyDown(backTab), kKeyHandled);
  EXPECT_EQ(frame->getFocusView(), knobA);
  // From a focused switch, tab goes on to the next knob.
  frame->setFocusView(button);
  EXPECT_EQ(frame->onKeyDown(tab), kKeyHandled);
  EXPECT_EQ(frame->getFocusView(), knobB);
  frame->onMouseDown({90, 50}, kLButton);  // on the background
  EXPECT_EQ(frame->getFocusView(), nullptr);
  // With no focus, an ordinary key is not handled.
  EXPECT_EQ(frame->onKeyDown(CKeyCode{'x', 0, 0}), kKeyNotHandled);
}

TEST_F(FrameTest, WindowEventsReachTheControlsThroughTheIdlePump) {
  // Value 0.2 is set before the knob is added, so the drag starts from it.
  auto* knob = new CAnimKnob(CRect{10, 10, 55, 55}, &journal, 5, 63, 45, nullptr);
  knob->setValue(0.2f);
  frame->addView(knob);
  frame->idle();
  // A whole drag delivered by the window between two idles.
  window->queueEvent([](gui::WindowEvents& e) { e.mouseDown({30, 30}, kLButton); });
  window->queueEvent([](gui::WindowEvents& e) { e.mouseMoved({30, 10}, kLButton); });
  window->queueEvent([](gui::WindowEvents& e) { e.mouseMoved({30, -70}, kLButton); });
  window->queueEvent([](gui::WindowEvents& e) { e.mouseUp({30, -70}, 0); });
  frame->idle();
  // Moving 100 pixels up from the press, to y = -70, raises the value by 0.5, from 0.2 to 0.7.
  EXPECT_FLOAT_EQ(knob->getValue(), 0.7f);
  // One changed entry per move, between a single begin and end.
  EXPECT_EQ(journal.gestures(), (std::vector<std::string>{"begin 5", "changed 5", "changed 5", "end 5"}));
}

TEST_F(FrameTest, OtherButtonsDuringADragBelongToIt) {
  auto* knob = new CAnimKnob(CRect{10, 10, 55, 55}, &journal, 5, 63, 45, nullptr);
  knob->setValue(0.2f);
  frame->addView(knob);
  frame->onMouseDown({30, 30}, kLButton);
  frame->onMouseMoved({30, 10}, kLButton);
  // A second button pressed during the drag starts no new gesture and no new begin entry.
  frame->onMouseDown({30, 10}, kLButton | kRButton);  // no new drag from here
  // Releasing one button while the left is still held keeps the drag going.
  frame->onMouseUp({30, 10}, kLButton);               // right released, left still down
  frame->onMouseMoved({30, -70}, kLButton);
  EXPECT_TRUE(knob->isTracking());
  frame->onMouseUp({30, -70}, 0);
  EXPECT_FALSE(knob->isTracking());
  EXPECT_FLOAT_EQ(knob->getValue(), 0.7f);
  EXPECT_EQ(journal.gestures(), (std::vector<std::string>{"begin 5", "changed 5", "changed 5", "end 5"}));
}

TEST_F(FrameTest, DestroyingTheFrameMidDragEndsTheGesture) {
  auto* knob = new CAnimKnob(CRect{10, 10, 55, 55}, &journal, 6, 63, 45, nullptr);
  frame->addView(knob);
  frame->onMouseDown({30, 30}, kLButton);
  // The frame is destroyed while the knob is tracking; the journal outlives it by member order, so
  // the end entry can still be recorded, with no changed entry since nothing moved.
  frame.reset();
  EXPECT_EQ(journal.gestures(), (std::vector<std::string>{"begin 6", "end 6"}));
}

}  // namespace
