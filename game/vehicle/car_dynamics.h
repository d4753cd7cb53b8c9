#pragma once
// What slows a car besides its brakes, and what its engine can give at speed. The air's drag
// grows with the square of the speed and the tyres' rolling resistance with the weight; the
// engine gives its full torque up to the speed where that torque reaches the engine's power,
// and constant power above it. The power is the one that holds the last gear's top speed
// against drag and rolling resistance, with a reserve, so a car pulls hard from rest and
// approaches its top speed ever more slowly instead of hitting it at full acceleration.
namespace laneway {

struct CarDynamicsSettings {
  float airDensity = 1.2f;          // kg/m^3
  float dragCoefficient = 0.32f;    // of the frontal area, a road car's
  float frontalAreaShare = 0.85f;   // frontal area = body width x height x this
  float powerReserve = 1.6f;        // engine power / the power that holds the top speed
  float gravity = 9.81f;            // m/s^2
};

/// m^2, drag coefficient x frontal area of a body of that width and height.
float dragArea(float widthM, float heightM, const CarDynamicsSettings& settings = {});
/// N, the air's drag at a speed.
float airDrag(float dragAreaM2, float speedMs, const CarDynamicsSettings& settings = {});
/// W, the engine power of a car of that mass and drag area whose top speed is `topSpeedMs`,
/// with rolling resistance `rollingShare` of its weight.
float enginePower(float topSpeedMs, float massKg, float dragAreaM2, float rollingShare,
                  const CarDynamicsSettings& settings = {});
/// N*m on each of `drivenWheels` wheels of radius `radiusM` at full throttle and `speedMs`:
/// the engine's torque, capped where it would pass the engine's power.
float wheelTorqueAt(float torque, float powerW, float radiusM, int drivenWheels, float speedMs);

}  // namespace laneway
