#pragma once
// Right of way where chains cross: a car takes a chain that crosses or merges with others
// only once it holds that chain, and it holds it until it has driven clear of it. A chain is
// granted while no other car holds a chain that conflicts with it and no car has waited
// longer for one that does (first come, first served), so two cars never meet nose to nose
// in a crossing and a crossing is never blocked from both sides.
//
// Which chains are guarded comes from the network itself: the chains that leave a split
// (one chain, several ways on), run into a merge (several chains into one) or lead from one
// named chain into another (the ways through a crossing or round a corner). Two guarded
// chains conflict when they lead into the same chain or come closer than a lane's width
// somewhere (two lane widths where either turns: a turning car sweeps wider than its lane),
// unless they leave the same chain (cars from one queue never meet head on) or follow one
// another. Only chains with a conflict are guarded.
#include <map>
#include <vector>

namespace laneway {

struct Waypoints;

struct CrossingSettings {
  float conflictShare = 0.9f;  // of a lane width: guarded chains closer than this conflict
  float turningShare = 2.1f;   // of a lane width, where either chain turns
  double staleWait = 0.5;      // s: a wait not asked again within this long is dropped
};

class Crossings {
 public:
  /// Finds the guarded chains and their conflicts; forgets every hold and wait.
  void build(const Waypoints& network, float laneWidth, const CrossingSettings& settings = {});

  /// A car must hold the chain before it enters it.
  bool guarded(int chainId) const { return conflicts_.count(chainId) > 0; }
  /// The chains that conflict with a guarded one (empty for others).
  const std::vector<int>& conflictsOf(int chainId) const;

  /// `car` asks for the chain at time `now` (s): true once it holds it. A refused car waits
  /// in line for as long as it keeps asking.
  bool request(int chainId, const void* car, double now);
  /// `car` is in the chain already (placed there, or it could not stop): it holds it, and
  /// others yield to it.
  void claim(int chainId, const void* car);
  void release(int chainId, const void* car);
  /// Everything `car` holds or waits for.
  void releaseAll(const void* car);
  bool holds(int chainId, const void* car) const;
  /// Cars holding the chain.
  int holders(int chainId) const;

 private:
  struct Claim {
    const void* car;
    int chain;
    bool granted;
    double since;      // s: when it first asked
    double lastAsked;  // s
  };
  bool blocked(const Claim& ask) const;
  Claim* find(int chainId, const void* car);

  std::map<int, std::vector<int>> conflicts_;  // guarded chain id -> conflicting chain ids
  std::vector<Claim> claims_;
  CrossingSettings settings_;
};

}  // namespace laneway
