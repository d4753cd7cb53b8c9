// Collision events: after each step, the pairs of bodies that touch are compared with those
// of the previous step; a pair that is new sends one event to each side.
#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/physics/bullet_scene.h"
#include "engine/physics/collider.h"

namespace lw::detail {
namespace {

struct NewTouch {
  const PhysicsBody* a;
  const PhysicsBody* b;
  int childA, childB;
  vec3 point, normalOnB;  // Bullet's normal points from B towards A
};

struct Delivery {
  Ref<SceneObject> target;
  Collision collision;
  bool trigger;
};

vec3 velocityAt(const PhysicsBody& body, vec3 point) {
  if (!body.rb || body.kind == BodyKind::Static) return vec3(0);
  return body.velocityBefore + glm::cross(body.spinBefore, point - toLw(body.rb->getCenterOfMassPosition()));
}

Delivery describe(const PhysicsBody& self, const PhysicsBody& other, int otherChild, vec3 point, vec3 normalToSelf) {
  Delivery d;
  d.target = self.object;
  d.trigger = self.kind == BodyKind::Trigger || other.kind == BodyKind::Trigger;
  d.collision.other = other.object;
  if (Collider* c = other.colliderAt(otherChild)) {
    d.collision.otherCollider = c;
    d.collision.otherTag = c->sceneObject().tag;
  } else if (SceneObject* o = other.object.get()) {
    d.collision.otherTag = o->tag;
  }
  d.collision.relativeVelocity = velocityAt(other, point) - velocityAt(self, point);
  d.collision.point = point;
  d.collision.normal = normalToSelf;
  return d;
}

}  // namespace

void BulletScene::deliverCollisions() {
  std::vector<Touch>& now = touchingNow_;  // kept: contacts that go on cost no allocation a step
  now.clear();
  std::vector<NewTouch> fresh;             // allocates only when a new contact begins
  const int manifolds = dispatcher_.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* m = dispatcher_.getManifoldByIndexInternal(i);
    const PhysicsBody* a = PhysicsBody::of(m->getBody0());
    const PhysicsBody* b = PhysicsBody::of(m->getBody1());
    if (!a || !b) continue;
    for (int k = 0; k < m->getNumContacts(); ++k) {
      const btManifoldPoint& pt = m->getContactPoint(k);
      if (pt.getDistance() > settings_.touchDistance) continue;
      const bool swap = b < a;
      Touch t{swap ? b : a, swap ? a : b};
      now.push_back(t);
      if (!std::binary_search(touching_.begin(), touching_.end(), t))
        fresh.push_back({a, b, pt.m_index0, pt.m_index1, toLw(pt.getPositionWorldOnB()), toLw(pt.m_normalWorldOnB)});
      break;
    }
  }
  std::sort(now.begin(), now.end());
  now.erase(std::unique(now.begin(), now.end()), now.end());
  touching_.swap(now);

  // Several manifolds (compound children) may report the same new pair: one event per pair.
  std::vector<Touch> sent;
  std::vector<Delivery> deliveries;
  for (const NewTouch& f : fresh) {
    const bool swap = f.b < f.a;
    Touch t{swap ? f.b : f.a, swap ? f.a : f.b};
    if (std::find(sent.begin(), sent.end(), t) != sent.end()) continue;
    sent.push_back(t);
    deliveries.push_back(describe(*f.a, *f.b, f.childB, f.point, f.normalOnB));
    deliveries.push_back(describe(*f.b, *f.a, f.childA, f.point, -f.normalOnB));
  }
  // Handlers may enable, disable or destroy anything: only Refs are held from here on.
  for (const Delivery& d : deliveries) {
    SceneObject* target = d.target.get();
    if (!target) continue;
    std::vector<Ref<Component>> listeners;
    for (auto& c : target->components()) listeners.emplace_back(c.get());
    for (auto& ref : listeners) {
      Component* c = ref.get();
      if (!c || !c->isActiveAndEnabled()) continue;
      if (d.trigger) c->onTrigger(d.collision);
      else c->onCollision(d.collision);
    }
  }
}

}  // namespace lw::detail
