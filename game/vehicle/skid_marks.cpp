/*
 * Samples the sideways slip of each watched wheel every frame and turns it into a report, a line
 * and a squeal. A wheel holds the index of its line while it slides, and the line holds the
 * wheel's number, so both sides must be cleared together when a slide ends. Finished lines carry
 * an end time, from which the fade at the end of each update works out their alpha until they are
 * emptied or taken again.
 */
#include "game/vehicle/skid_marks.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/sound_source.h"
#include "engine/audio/synth.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/components.h"
#include "engine/render/quality.h"
#include "game/audio/sound_manager.h"
#include "game/vehicle/car_movement.h"

namespace laneway {

namespace {
// The lines lie on the road: their objects face straight up, and a line drawn across its
// object's forward axis lies flat.
constexpr lw::vec3 kLyingFlat{90, 0, 0};
}  // namespace

// Members not listed here start from their defaults, so the copy finds its own car in awake and
// needs its own watchWheel calls.
SkidMarks::SkidMarks(const SkidMarks& other)
    : lw::Behaviour<SkidMarks>(other), settings(other.settings), sliding(other.sliding) {}

// Clamping keeps the public accessors inside the array: -1 reads wheel 0 and 7 reads wheel 3.
std::size_t SkidMarks::wheelIndex(int wheel) { return static_cast<std::size_t>(std::clamp(wheel, 0, kWheels - 1)); }

void SkidMarks::awake() { car_ = getComponent<CarMovement>(); }

void SkidMarks::onDestroy() {
  // The ring is not a child of the car, so it would outlive it unless destroyed here; one already
  // being destroyed is left alone.
  if (lw::SceneObject* ring = ring_.get(); ring && !ring->destroying()) lw::World::current().destroy(*ring);
}

lw::WheelCollider* SkidMarks::collider(int wheel) const {
  CarMovement* car = car_.get();
  return car ? car->wheels.all()[wheelIndex(wheel)]->wheelCollider.get() : nullptr;
}

void SkidMarks::watchWheel(int wheel) {
  WheelState& state = wheels_[wheelIndex(wheel)];
  lw::WheelCollider* c = collider(wheel);
  // A wheel without a collider stays unwatched, so the call can be repeated later; a repeat on a
  // watched wheel adds no second sound.
  if (state.watched || !c) return;
  state.watched = true;
  if (!squeal_) squeal_ = lw::synth::squeal("Skid");
  auto& sound = c->sceneObject().createChild("SkidSound").addComponent<lw::SoundSource>();
  sound.clip = squeal_;
  sound.loop = true;
  sound.volume = 0;
  state.sound = &sound;
}

void SkidMarks::mute() {
  // The flag is needed as well as the stop, since the next sliding frame would otherwise start the
  // sound again. Lines are still drawn.
  muted_ = true;
  for (WheelState& state : wheels_)
    if (lw::SoundSource* s = state.sound.get()) {
      s->mute = true;
      s->stop();
    }
}

const SkidMarks::Line* SkidMarks::drawing(int wheel) const {
  const int line = wheels_[wheelIndex(wheel)].line;
  return line >= 0 ? &lines_[static_cast<std::size_t>(line)] : nullptr;
}

float SkidMarks::strength(const Line& line) const {
  // A negative end time means either drawing or unused, and the wheel number tells the two apart.
  if (line.endedAt < 0) return line.wheel >= 0 ? 1.f : 0.f;
  const float age = static_cast<float>(lw::Time::time() - line.endedAt);
  if (age <= settings.holdTime) return 1;
  if (settings.fadeTime <= 0) return 0;
  // With a 10 s hold and a 5 s fade, an age of 12 s gives 1 - 2 / 5 = 0.6.
  return std::clamp(1 - (age - settings.holdTime) / settings.fadeTime, 0.f, 1.f);
}

void SkidMarks::update() {
  for (int wheel = 0; wheel < kWheels; ++wheel)
    if (wheels_[wheel].watched) updateWheel(wheel);
  fade();
}

void SkidMarks::updateWheel(int wheel) {
  const lw::WheelCollider* c = collider(wheel);
  lw::WheelHit hit;
  const bool grounded = c && c->getGroundHit(hit);
  const float slip = grounded ? std::abs(hit.sidewaysSlip) : 0.f;
  // This threshold is separate from the drawing one: by default a slip of 0.33 is reported but
  // lays no line.
  if (slip > settings.slideReportSlip && sliding) sliding();
  if (slip > settings.drawSlip) {
    draw(wheel, hit.point + lw::kUp * settings.lift);
    playSkidSound(wheels_[wheel]);
  } else if (wheels_[wheel].line >= 0 || (wheels_[wheel].sound && wheels_[wheel].sound->isPlaying())) {
    // Runs once per slide, because it clears the line and stops the sound that led here.
    finish(wheel);
  }
}

void SkidMarks::playSkidSound(WheelState& state) {
  lw::SoundSource* sound = state.sound.get();
  if (!sound) return;
  const SoundManager* manager = SoundManager::instance.get();
  const lw::SoundSource* sfx = manager ? manager->sfxSource.get() : nullptr;
  sound->volume = (manager ? manager->GetSoundVolume() : 1.f) * settings.volumeShare;
  // Muted effects keep the loop running silently, so unmuting them in mid-slide brings the squeal
  // back.
  sound->mute = muted_ || (sfx && sfx->mute);
  if (!sound->isPlaying() && !muted_) sound->play();
}

void SkidMarks::draw(int wheel, lw::vec3 point) {
  if (lw::QualityLevel::current() <= lw::QualityLevel::kLow) return;  // no lines at Low
  WheelState& state = wheels_[wheel];
  if (state.line < 0) state.line = takeLine(wheel);
  Line* line = &lines_[static_cast<std::size_t>(state.line)];
  lw::LineRenderer* r = line->renderer.get();
  if (!r) return;
  const int count = r->positionCount();
  // A lone first point is never moved, so the line's start stays where the slide began.
  if (count > 1 && glm::distance(r->getPosition(count - 1), point) < settings.pointSpacing) {
    r->setPosition(count - 1, point);  // the contact crept: the line's end follows it
    return;
  }
  if (count >= settings.pointsPerLine) {
    // Full: the slide goes on in the next line of the ring, joined at this line's end.
    const lw::vec3 joint = r->getPosition(count - 1);
    // The full line is retired as in finish, but the squeal plays on because the slide has not
    // ended.
    line->wheel = -1;
    line->endedAt = lw::Time::time();
    state.line = takeLine(wheel);
    r = lines_[static_cast<std::size_t>(state.line)].renderer.get();
    if (!r) return;
    // The new line starts at the old end and gets the current point just below, so no gap shows
    // between the two.
    r->setPositionCount(1);
    r->setPosition(0, joint);
  }
  const int n = r->positionCount();
  r->setPositionCount(n + 1);
  r->setPosition(n, point);
}

void SkidMarks::finish(int wheel) {
  WheelState& state = wheels_[wheel];
  if (state.line >= 0) {
    Line& line = lines_[static_cast<std::size_t>(state.line)];
    line.wheel = -1;
    line.endedAt = lw::Time::time();
    state.line = -1;
  }
  if (lw::SoundSource* s = state.sound.get()) {
    s->volume = 0;
    s->stop();
  }
}

int SkidMarks::takeLine(int wheel) {
  if (lines_.empty()) makeRing();
  const int count = static_cast<int>(lines_.size());
  // The oldest line that no wheel is drawing; with more lines than wheels there always is one.
  for (int tried = 0; tried < count; ++tried) {
    const int i = (nextLine_ + tried) % count;
    Line& line = lines_[static_cast<std::size_t>(i)];
    if (line.wheel >= 0) continue;
    nextLine_ = (i + 1) % count;
    line.wheel = wheel;
    line.endedAt = -1;
    if (lw::LineRenderer* r = line.renderer.get()) {
      r->setPositionCount(0);
      // Restores the full alpha, which fade may have lowered during the line's last use.
      r->color = settings.colour;
      if (CarMovement* car = car_.get()) r->widthMultiplier = car->carConfig.skidmarkWidth;
    }
    return i;
  }
  return 0;
}

void SkidMarks::makeRing() {
  // The ring stays in the world, not on the car: a finished line stays where it was drawn.
  lw::SceneObject& ring = lw::World::current().createObject(sceneObject().name + " SkidMarks");
  ring_ = &ring;
  // Four wheels can hold four lines at once, so at least five are made, even if the settings ask
  // for fewer.
  const int count = std::max(settings.lineCount, kWheels + 1);
  // The list is sized once and not resized later, so pointers handed out by drawing stay valid
  // while this object lives.
  lines_.resize(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    lw::SceneObject& o = ring.createChild("SkidLine");
    o.transform().setLocalEulerAngles(kLyingFlat);
    auto& r = o.addComponent<lw::LineRenderer>();
    r.alignment = lw::LineAlignment::TransformZ;
    // Points are world positions, so the object's rotation only decides which way the line faces.
    r.useWorldSpace = true;
    r.color = settings.colour;
    // Room for a whole line now, so drawing it never grows the point list.
    r.setPositionCount(std::max(settings.pointsPerLine, 2));
    r.setPositionCount(0);
    lines_[static_cast<std::size_t>(i)].renderer = &r;
  }
}

void SkidMarks::fade() {
  for (Line& line : lines_) {
    if (line.endedAt < 0) continue;
    lw::LineRenderer* r = line.renderer.get();
    if (!r) continue;
    const float share = strength(line);
    if (share <= 0) {
      r->setPositionCount(0);  // gone: nothing left to draw
      // Back to the unused state, so later frames skip it until it is taken again.
      line.endedAt = -1;
      continue;
    }
    // Scaled from the settings' alpha, not the current one, or the fade would compound each frame;
    // a share of 0.6 gives 0.75 * 0.6 = 0.45.
    r->color.a = settings.colour.a * share;
  }
}

}  // namespace laneway
