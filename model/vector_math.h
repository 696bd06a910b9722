// The element-wise loops of the encoder, over float arrays: the exact GELU,
// layer normalisation, the softmax of attention, the normaliser of log-probabilities and weighted
// sums of rows. On a CPU with AVX-512 they run vectorised (GELU through a rational approximation of
// erf and softmax through a polynomial exp, both within a few units in the last place of float);
// elsewhere through the C library.
#pragma once

namespace model {

// x·Φ(x), Φ the normal distribution (not the tanh approximation), in place.
void Gelu(float* x, int size);
// exp(x - max) / Σ exp(x - max), in place.
void Softmax(float* x, int size);
// log Σ exp(x), computed as max + log Σ exp(x - max).
float LogSumExp(const float* x, int size);
// (x - mean) / sqrt(variance + eps) · gamma + beta, in place, the mean and
// variance summed in double: rows of 768 values of either sign lose digits
// in a float sum that the reference keeps.
void NormalizeRow(float* x, int size, const float* gamma, const float* beta, float eps);
// y [size] = Σ_j a[j] · x_j for the n rows x_j of x, stride floats apart.
void WeightedSum(const float* a, int n, const float* x, int stride, float* y, int size);

}  // namespace model
