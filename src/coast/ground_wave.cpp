// Distances are in Fock's units x = m d / a with m = (k a / 2)^(1/3), and the ground enters as
// q = -i m Delta, Delta the normalised surface impedance of vertical polarisation. Far out,
//   W = sqrt(pi x) e^(-i pi/4) sum_s e^(-i x t_s) / (t_s - q^2),
// t_s the roots of w1'(t) = q w1(t), followed from the roots of w1' at q = 0 along
// dt/dq = 1 / (t - q^2). Close in, the flat earth's F(p) = 1 - i sqrt(pi p) w(-sqrt p) with the
// numerical distance p = i x q^2, times a curvature factor that grows as x^(3/2), the order at
// which the curvature first enters the small-distance series, matched to the residue series
// at kSeriesFrom.
#include "coast/ground_wave.h"
#include "loran/geodesy.h"

#include <array>
#include <cmath>
#include <numbers>

namespace qf::coast {
namespace {

using Complex = std::complex<double>;
using LComplex = std::complex<long double>;

constexpr double kPi = std::numbers::pi;
constexpr double kLight = 299792458;            // m/s
constexpr double kFrequency = 100e3;            // Hz
constexpr double kEpsilon0 = 8.8541878128e-12;  // F/m
// The earth's radius enlarged for the standard decrease of the air's refractive index with
// height, which bends the wave down.
constexpr double kEarthRadius = 6371e3 * 1.25;
constexpr double kSeriesFrom = 0.25;  // x below which the flat-earth form is used
constexpr int kRoots = 1200;

const double kK = 2 * kPi * kFrequency / kLight;
const double kM = std::cbrt(kK * kEarthRadius / 2);

// Zeros of Ai'(-t): the first few, then the asymptotic form.
double AiryDerivativeZero(int s) {
  static constexpr std::array<double, 6> kFirst = {1.018792971647471, 3.248197582179837,
                                                   4.820099211178736, 6.163307355639486,
                                                   7.372177255047770, 8.488486734019723};
  if (s <= int(kFirst.size())) return kFirst[s - 1];
  const double z = 3 * kPi * (4 * s - 3) / 8, z2 = 1 / (z * z);
  return std::pow(z, 2.0 / 3) * (1 - 7.0 / 48 * z2 + 35.0 / 288 * z2 * z2);
}

Complex Impedance(Ground g) {
  const Complex eta(g.permittivity, -g.conductivity / (2 * kPi * kFrequency * kEpsilon0));
  return std::sqrt(eta - 1.0) / eta;
}

class Residues {
 public:
  explicit Residues(Ground g) : q_(Complex(0, -1) * kM * Impedance(g)) {
    const Complex rotate = std::polar(1.0, -kPi / 3);
    roots_.resize(kRoots);
    for (int s = 1; s <= kRoots; ++s) roots_[s - 1] = Follow(AiryDerivativeZero(s) * rotate);
  }
  Complex q() const { return q_; }

  Complex W(double x) const {
    Complex sum = 0;
    for (const Complex& t : roots_) {
      const Complex term = std::exp(Complex(0, -x) * t) / (t - q_ * q_);
      sum += term;
      if (std::abs(term) < 1e-13 * std::abs(sum)) break;
    }
    return std::sqrt(kPi * x) * std::polar(1.0, -kPi / 4) * sum;
  }

 private:
  // Runge-Kutta along q' = l q from l = 0 to 1.
  Complex Follow(Complex t) const {
    constexpr int kSteps = 64;
    const double h = 1.0 / kSteps;
    auto slope = [this](double l, Complex at) { return q_ / (at - l * l * q_ * q_); };
    for (int i = 0; i < kSteps; ++i) {
      const double l = i * h;
      const Complex k1 = slope(l, t), k2 = slope(l + h / 2, t + h / 2 * k1),
                    k3 = slope(l + h / 2, t + h / 2 * k2), k4 = slope(l + h, t + h * k3);
      t += h / 6 * (k1 + 2.0 * k2 + 2.0 * k3 + k4);
    }
    return t;
  }

  Complex q_;
  std::vector<Complex> roots_;
};

Complex FlatEarth(Complex q, double x) {
  const LComplex p = LComplex(0, 1) * (long double)x * LComplex(q) * LComplex(q);
  const LComplex root = std::sqrt(p);
  const long double pi = std::numbers::pi_v<long double>;
  return Complex(1.0L - LComplex(0, 1) * std::sqrt(pi * p) * Faddeeva(-root));
}

Complex Attenuation(const Residues& r, double x) {
  if (x <= 0) return 1;
  if (x >= kSeriesFrom) return r.W(x);
  const Complex curvature = r.W(kSeriesFrom) / FlatEarth(r.q(), kSeriesFrom);
  return FlatEarth(r.q(), x) * (1.0 + (curvature - 1.0) * std::pow(x / kSeriesFrom, 1.5));
}

double FockDistance(double km) {
  return kM * km * 1000 / kEarthRadius;
}

}  // namespace

LComplex Faddeeva(LComplex z) {
  const long double pi = std::numbers::pi_v<long double>;
  if (z.imag() < 0) return 2.0L * std::exp(-z * z) - Faddeeva(-z);
  if (std::abs(z) < 4) {
    // exp(-z^2) (1 - erf(-iz)), erf by its Taylor series.
    const LComplex u = LComplex(0, -1) * z, u2 = u * u;
    LComplex term = u, sum = u;
    for (int n = 1; n < 200; ++n) {
      term *= -u2 / (long double)n;
      const LComplex add = term / (long double)(2 * n + 1);
      sum += add;
      if (std::abs(add) < 1e-21L * std::abs(sum)) break;
    }
    return std::exp(-z * z) * (1.0L - 2.0L / std::sqrt(pi) * sum);
  }
  // Laplace's continued fraction, from its tail.
  LComplex tail = 0;
  for (int n = 160; n >= 1; --n) tail = (long double)n / 2 / (z - tail);
  return LComplex(0, 1) / std::sqrt(pi) / (z - tail);
}

Complex Attenuation(Ground ground, double km) {
  return Attenuation(Residues(ground), FockDistance(km));
}

SecondaryPhase::SecondaryPhase(Ground ground) : ground_(ground), table_(kMaxKm + 1) {
  const Residues r(ground);
  const double microsecondsPerRadian = 1e6 / (2 * kPi * kFrequency);
  double last = 0;
  for (int km = 1; km <= kMaxKm; ++km) {
    // The lag, followed across whole turns.
    double lag = -std::arg(Attenuation(r, FockDistance(km)));
    lag += 2 * kPi * std::round((last - lag) / (2 * kPi));
    table_[km] = lag * microsecondsPerRadian;
    last = lag;
  }
}

double SecondaryPhase::Microseconds(double km) const {
  if (km <= 0) return 0;
  if (km >= kMaxKm) return table_.back();
  const int i = int(km);
  const double f = km - i;
  return table_[i] + f * (table_[i + 1] - table_[i]);
}

}  // namespace qf::coast
