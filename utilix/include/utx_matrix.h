// Three-component vectors and 4 x 4 transformation matrices (points are column vectors).
#pragma once

#include "utx_base.h"

class UTX_API cVector {
 public:
  cVector();
  cVector(double x, double y, double z);
  cVector(const cVector& other);
  explicit cVector(const double* p);
  void Set(double x, double y, double z);
  cVector& operator=(const cVector& other);

  int operator==(const cVector& v) const;
  int operator!=(const cVector& v) const;
  int operator<(const cVector& v) const;  // the relational operators compare squared lengths
  int operator<=(const cVector& v) const;
  int operator>(const cVector& v) const;
  int operator>=(const cVector& v) const;

  double Length() const;
  double Length2() const;
  void Normalize();
  cVector& operator+=(const cVector& v);
  cVector& operator-=(const cVector& v);
  cVector& operator*=(const cVector& v);
  cVector& operator*=(double s);
  cVector& operator/=(const cVector& v);
  cVector& operator/=(double s);  // a zero divisor leaves the vector unchanged
  double operator()(int i) const;
  double& operator[](int i);
  operator double*();

  void SumOf(const cVector& a, const cVector& b);
  void SumOf(const cVector& a, const cVector& b, const cVector& c);
  void SumOf(const cVector& a, const cVector& b, const cVector& c, const cVector& d);
  void MidpointOf(const cVector& a, const cVector& b);
  void CrossProductOf(const cVector& a, const cVector& b);
  double DotProduct(const cVector& v) const;
  int NormalNormal() const;
  double DistanceTo(const cVector& v) const;
  double DistanceTo2(const cVector& v) const;

 private:
  double v_[3];
};

// Every builder multiplies its elementary matrix onto the right (M = M x X), so X acts on points first.
class UTX_API MATRIX44 {
 public:
  MATRIX44();
  explicit MATRIX44(const double* normal);
  MATRIX44(const MATRIX44& other) = default;
  void Id();
  double& operator()(int r, int c);
  MATRIX44& operator=(const MATRIX44& other);
  MATRIX44& operator*=(const MATRIX44& a);
  void Transform(double* out, const double* in) const;  // out may be in
  void Transform(double* p) const;
  void Normal(const double* n);    // into the coordinate system of an extrusion normal
  void UnNormal(const double* n);  // back out of it
  void Translation(double dx, double dy, double dz);
  void Translation(const double* d);
  void Rotation(double angle, double* center, double* normal);
  void Scale(double* factors, double* center, double* normal);
  void Mirror(double* p1, double* p2, double* normal);

 private:
  double m_[16];
};
