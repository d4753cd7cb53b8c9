#pragma once
// Where the game finds a platform service: the one the composition root installed, else a
// stand-in that does nothing (the service is absent). Installing does not pass ownership.
namespace lw {

template <class Service, class Absent>
class ServiceSlot {
 public:
  static Service& current() { return installed() ? *installed() : absent(); }
  static bool present() { return installed() != nullptr; }
  static void install(Service* service) { installed() = service; }
  /// Clears the slot if `service` is the one installed (a later service keeps its place).
  static void uninstall(Service* service) {
    if (installed() == service) installed() = nullptr;
  }

 private:
  static Service*& installed() {
    static Service* service = nullptr;
    return service;
  }
  static Service& absent() {
    static Absent stand_in;
    return stand_in;
  }
};

}  // namespace lw
