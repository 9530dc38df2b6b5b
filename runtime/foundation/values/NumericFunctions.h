#pragma once

/// The mathematical functions of calculations. Outside its domain a function gives 0, or a logarithm -1e100.
namespace pardo {

/// The numbers are those of the functions in tokenised calculations. Angles are in radians.
enum class NumericFunction {
    Power = 30,
    SquareRoot = 31,  ///< Of the magnitude.
    Growth = 32,      ///< By x percent over y periods.
    Exponential = 58,
    NaturalLog = 59,
    Log10 = 60,
    Sine = 61,
    Cosine = 62,
    Tangent = 63,
    ArcSine = 64,
    ArcCosine = 65,
    ArcTangent = 66,
    Angle = 67,  ///< Whose tangent is x / y.
    Remainder = 68,
    Factorial = 74,  ///< Of 100 at most.
};

/// Any other code gives x.
double numericFunction(NumericFunction function, double x, double y = 0);

/// Without the rules above, for the financial functions.
double power(double x, double y);
double naturalLog(double x);

}  // namespace pardo
