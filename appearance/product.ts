// The product as the user interface names it.
export const PRODUCT_NAME = 'Tavrin';
