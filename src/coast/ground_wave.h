// The ground wave of a 100 kHz vertical antenna over a smooth spherical earth of one kind of
// ground: its phase behind a wave that travels at the speed of light in air (the secondary
// phase), from the residue series of the attenuation function, and from the flat-earth
// attenuation function with a curvature term at short range where that series converges slowly.
#pragma once

#include <complex>
#include <vector>

namespace qf::coast {

struct Ground {
  double conductivity = 0;  // siemens per metre
  double permittivity = 1;  // relative
};
inline constexpr Ground kSeaWater{5, 80};
inline constexpr Ground kLand{0.005, 15};

// The attenuation function W at a distance over the ground (the field is W times that of the
// same antenna over a perfectly conducting plane), for an e^(i omega t) time convention.
std::complex<double> Attenuation(Ground ground, double km);

// Faddeeva's function w(z) = exp(-z^2) erfc(-iz), for the flat-earth part.
std::complex<long double> Faddeeva(std::complex<long double> z);

// The secondary phase over one ground, as a delay in microseconds, tabulated each kilometre to
// kMaxKm and read with linear interpolation.
class SecondaryPhase {
 public:
  static constexpr int kMaxKm = 6000;
  explicit SecondaryPhase(Ground ground);
  double Microseconds(double km) const;
  Ground ground() const { return ground_; }

 private:
  Ground ground_;
  std::vector<double> table_;  // at 0, 1, ... kMaxKm km
};

}  // namespace qf::coast
