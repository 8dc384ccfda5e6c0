// The calculator's own operations on the framework's matrix and vector: the dense elimination, the
// update of each Newton iteration and the helpers of the electromechanical tables.
#pragma once

#include "framework/core/KxMatrix.h"
#include "framework/core/KxVector.h"

// Solves a · x = b by Gaussian elimination with partial pivoting; a and b are changed in place.
// x always takes a's row count (new elements 0). False, with x not computed, when a is empty or not
// square, when b holds fewer values than a has rows, or when a pivot is 0. The reference that the
// fluid worker's sparse factorisation (KxSparseSolver) is held against.
bool KxGaussSolve(KxMatrix& a, KxVector& b, KxVector& x);

// Removes the last row of the matrix (columns kept) and answers it. An empty matrix throws
// pf::InvalidArgException.
KxVector KxPopLastRow(KxMatrix& matrix);

// a − b, element by element, with b's length. An a shorter than b throws pf::InvalidArgException.
KxVector KxVectorDifference(const KxVector& a, const KxVector& b);
